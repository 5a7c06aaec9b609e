/*
 * Answers reads from a table in memory, or from a file's first line, without decoding an image.
 * `read` logs the call and notes whether a table is set, takes the entry from one source or the
 * other, sleeps for its delay and turns its text into a result or an exception. `answer` and
 * `calls` reach the same shared table, and one mutex guards both its answers and its log, since
 * reads may run on other threads meanwhile.
 */
#include "in_process_decoder.h"

#include "core/base/native_path.h"

#include <QFile>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace in_process_decoder {

namespace {

struct Entry {
    int delayMs = 0;
    QString text;
};

// Reads of a page that is gone may still be running when the test ends: the table lives on. A
// standard mutex rather than Qt's, whose waits ThreadSanitizer cannot see into.
struct Table {
    std::mutex mutex;
    std::optional<QList<fake_decoder::Answer>> answers;
    QList<QByteArray> calls;
};

Table& table() {
    static auto* const shared = new Table;
    return *shared;
}

// The answer the table holds for the file `path` names, by the name's own bytes.
Entry lookUp(const QByteArray& pathBytes) {
    // For "/photos/a.jpg" this is "a.jpg"; with no slash lastIndexOf gives -1, and mid(0) keeps
    // the whole path.
    const QByteArray name = pathBytes.mid(pathBytes.lastIndexOf('/') + 1);
    Table& shared = table();
    const std::lock_guard lock(shared.mutex);
    if (!shared.answers) return {};
    for (const fake_decoder::Answer& answer : *shared.answers) {
        const QByteArray key = answer.rawName.isEmpty() ? answer.fileName.toUtf8() : answer.rawName;
        if (key == name) return {answer.delayMs, answer.text};
    }
    return {};
}

Entry fromContents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray line = file.readLine();
    if (line.endsWith('\n')) line.chop(1);
    if (!line.startsWith("code:")) return {};
    return {0, QString::fromUtf8(line.mid(5))};
}

const QString kUnreadable = QStringLiteral("<unreadable:");

} // namespace

brindle::ReadResult read(const QString& path, const brindle::ReadRequest& request) {
    const QByteArray pathBytes = brindle::encodePath(path);
    bool tableSet = false;
    {
        Table& shared = table();
        const std::lock_guard lock(shared.mutex);
        QByteArray call = pathBytes + '\t' + QByteArray::number(request.option);
        // The set, where it is not the default one.
        if (request.codes != brindle::defaultCodeSet())
            call += '\t' + brindle::codeSetName(request.codes).toUtf8();
        shared.calls.append(call);
        // Noted under the lock, which ends with this block: `lookUp` locks the same mutex again,
        // and a std::mutex is not recursive. The sleep below then also holds up no other read.
        tableSet = shared.answers.has_value();
    }
    const Entry entry = tableSet ? lookUp(pathBytes) : fromContents(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(entry.delayMs));

    if (entry.text == "<null>" || entry.text == "<bad-utf8>")
        throw std::runtime_error("the decoder misbehaved: " + entry.text.toStdString());
    brindle::ReadResult result;
    if (entry.text.startsWith(kUnreadable)) {
        result.status = brindle::ReadStatus::Failed;
        // "<unreadable:gone>" loses its first 12 characters and then the closing ">", which leaves
        // "gone"; "<unreadable:>" leaves nothing and gets the general reason below.
        result.reason = entry.text.mid(kUnreadable.size()).chopped(1);
        if (result.reason.isEmpty()) result.reason = QStringLiteral("unreadable file");
        result.imageSize = QSize(0, 0);
        return result;
    }
    result.imageSize = QSize(640, 480);
    if (entry.text == "<undecodable>") {
        result.status = brindle::ReadStatus::Undecodable;
    } else if (!entry.text.isEmpty()) {
        result.status = brindle::ReadStatus::Code;
        result.text = entry.text;
    }
    if (result.status != brindle::ReadStatus::NoCode)
        result.corners = {QPoint(0, 0), QPoint(100, 0), QPoint(100, 100), QPoint(0, 100)};
    return result;
}

void answer(const QList<fake_decoder::Answer>& answers) {
    Table& shared = table();
    const std::lock_guard lock(shared.mutex);
    // An empty list counts as a table too: after answer({}) no image has a code, and `read` no
    // longer looks into the files.
    shared.answers = answers;
    shared.calls.clear();
}

QList<QByteArray> calls() {
    Table& shared = table();
    const std::lock_guard lock(shared.mutex);
    return shared.calls;
}

} // namespace in_process_decoder

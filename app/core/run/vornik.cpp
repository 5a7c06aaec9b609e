#include "core/run/vornik.h"

#include "core/base/native_path.h"
#include "vornik/read_qr.h"

#include <QStringDecoder>
#include <dlfcn.h>

namespace brindle {

namespace {

QString loaderError(const char* fallback) {
    const char* error = dlerror();
    return QString::fromLocal8Bit(error != nullptr ? error : fallback);
}

// Strict: a text that is not UTF-8 is an error rather than a name with replacement characters,
// and a leading byte-order mark is part of the code's text.
QString strictUtf8(const char* bytes) {
    if (bytes == nullptr) throw std::runtime_error("the QR decoder answered with a null pointer");
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
    QString text = decode(QByteArrayView(bytes, qsizetype(qstrlen(bytes))));
    if (decode.hasError())
        throw std::runtime_error("the QR decoder answered with text that is not UTF-8");
    return text;
}

ReadStatus statusOf(std::int32_t status) {
    switch (status) {
    case VORNIK_CODE:
        return ReadStatus::Code;
    case VORNIK_NO_CODE:
        return ReadStatus::NoCode;
    case VORNIK_UNDECODABLE:
        return ReadStatus::Undecodable;
    case VORNIK_UNREADABLE:
        return ReadStatus::Failed;
    default:
        throw std::runtime_error("the QR decoder answered with an unknown status");
    }
}

} // namespace

const char* Vornik::libraryFileName() {
#ifdef __APPLE__
    return "libvornik.1.dylib";
#else
    return "libvornik.so.1";
#endif
}

Vornik::ReadQrStatusFn Vornik::entryPoint() {
    // A static made by a function that throws is made again on the next call, and its making is
    // thread-safe. dlopen itself, not QLibrary: the loader searches the runpath of the object that
    // calls it, and that must be the code that links this bridge, not Qt's own library. The
    // handle is never closed: a pool thread may be inside the decoder until the process ends.
    static const ReadQrStatusFn entry = [] {
        void* library = dlopen(libraryFileName(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            throw VornikLoadError(loaderError("cannot open the QR decoder").toStdString());
        void* symbol = dlsym(library, "read_qr_status_ffi");
        if (symbol == nullptr)
            throw VornikLoadError(
                loaderError("the QR decoder has no read_qr_status_ffi").toStdString());
        return reinterpret_cast<ReadQrStatusFn>(symbol);
    }();
    return entry;
}

ReadFunction Vornik::nativeRead() {
    entryPoint();
    return &Vornik::read_qr_ffi;
}

Vornik::Vornik() : Vornik(nativeRead()) {}

Vornik::Vornik(ReadFunction read) : _read(std::move(read)) {}

Vornik::~Vornik() = default;

void Vornik::read_qr(const QString& path, std::function<void(const ReadResult&)> done) {
    if (!_replies) _replies = std::make_unique<ReplyChannel<ReadResult>>();
    // The job holds its own copy of the read: it may outlive this Vornik.
    _replies->start([read = _read, path] { return read_qr_isolate(read, path, 0); },
                    [done = std::move(done)](ReadResult result) { done(result); });
}

qsizetype Vornik::pendingReads() const {
    return _replies ? _replies->pendingCount() : 0;
}

ReadResult Vornik::read_qr_ffi(const QString& path, qint64 option) {
    // QByteArray keeps a zero byte after its data, so both arguments are NUL-terminated. The path
    // goes as the file system's own bytes, which for most names is their UTF-8.
    const QByteArray pathBytes = encodePath(path);
    const QByteArray optionBytes = QByteArray::number(option);
    const vornik_read_status* answer = entryPoint()(pathBytes.constData(), optionBytes.constData());
    if (answer == nullptr) throw std::runtime_error("the QR decoder answered with a null pointer");
    ReadResult result;
    result.status = statusOf(answer->status);
    result.text = strictUtf8(answer->text);
    result.reason = strictUtf8(answer->reason);
    result.imageSize = QSize(answer->width, answer->height);
    for (std::size_t i = 0; i < result.corners.size(); ++i)
        result.corners[i] = QPoint(answer->corners[i].x, answer->corners[i].y);
    // A code read as the empty text tells nothing apart from no code; the caller needs a text.
    if (result.status == ReadStatus::Code && result.text.isEmpty())
        result.status = ReadStatus::NoCode;
    if (result.status == ReadStatus::Failed && result.reason.isEmpty())
        result.reason = QStringLiteral("unreadable file");
    return result;
}

ReadResult Vornik::read_qr_isolate(const ReadFunction& read, const QString& path, qint64 option) {
    try {
        return read(path, option);
    } catch (const std::exception& error) {
        return ReadResult::failure(QString::fromUtf8(error.what()));
    } catch (...) {
        return ReadResult::failure(QStringLiteral("unknown error"));
    }
}

} // namespace brindle

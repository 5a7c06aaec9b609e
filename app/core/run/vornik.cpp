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

namespace {

// The library's entry points, looked up once per process.
struct Entries {
    Vornik::ReadQrStatusFn status = nullptr;
    Vornik::ReadCodesFn codes = nullptr;  // null in a library that reads QR codes alone
    Vornik::ReadAllCodesFn all = nullptr; // null in a library that gives one code a frame
};

const Entries& entries() {
    // A static made by a function that throws is made again on the next call, and its making is
    // thread-safe. dlopen itself, not QLibrary: the loader searches the runpath of the object that
    // calls it, and that must be the code that links this bridge, not Qt's own library. The
    // handle is never closed: a pool thread may be inside the decoder until the process ends.
    static const Entries found = [] {
        void* library = dlopen(Vornik::libraryFileName(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            throw VornikLoadError(loaderError("cannot open the QR decoder").toStdString());
        void* symbol = dlsym(library, "read_qr_status_ffi");
        if (symbol == nullptr)
            throw VornikLoadError(
                loaderError("the QR decoder has no read_qr_status_ffi").toStdString());
        Entries entries;
        entries.status = reinterpret_cast<Vornik::ReadQrStatusFn>(symbol);
        entries.codes = reinterpret_cast<Vornik::ReadCodesFn>(dlsym(library, "vornik_read_codes"));
        entries.all =
            reinterpret_cast<Vornik::ReadAllCodesFn>(dlsym(library, "vornik_read_all_codes"));
        return entries;
    }();
    return found;
}

} // namespace

Vornik::ReadQrStatusFn Vornik::entryPoint() {
    return entries().status;
}

Vornik::ReadCodesFn Vornik::codesEntryPoint() {
    return entries().codes;
}

Vornik::ReadAllCodesFn Vornik::allCodesEntryPoint() {
    return entries().all;
}

QString Vornik::codesProblem(CodeSet codes) {
    if (!beyondQr(codes) || codesEntryPoint() != nullptr || allCodesEntryPoint() != nullptr)
        return QString();
    return QStringLiteral("the QR decoder %1 reads QR codes alone (it has no vornik_read_codes); "
                          "it cannot read %2")
        .arg(QString::fromLatin1(libraryFileName()), codeSetName(codes & ~defaultCodeSet()));
}

ReadFunction Vornik::nativeRead() {
    entryPoint();
    return &Vornik::read_qr_ffi;
}

Vornik::Vornik() : Vornik(nativeRead()) {}

Vornik::Vornik(ReadFunction read) : _read(std::move(read)) {}

Vornik::~Vornik() = default;

void Vornik::read_qr(const QString& path, const ReadRequest& request,
                     std::function<void(const ReadResult&)> done) {
    if (!_replies) _replies = std::make_unique<ReplyChannel<ReadResult>>();
    // The job holds its own copy of the read: it may outlive this Vornik.
    _replies->start([read = _read, path, request] { return read_qr_isolate(read, path, request); },
                    [done = std::move(done)](ReadResult result) { done(result); });
}

qsizetype Vornik::pendingReads() const {
    return _replies ? _replies->pendingCount() : 0;
}

ReadResult Vornik::read_qr_ffi(const QString& path, const ReadRequest& request) {
    // QByteArray keeps a zero byte after its data, so both arguments are NUL-terminated. The path
    // goes as the file system's own bytes, which for most names is their UTF-8.
    const QByteArray pathBytes = encodePath(path);
    const QByteArray optionBytes = QByteArray::number(request.option);
    const vornik_read_status* answer = nullptr;
    QString symbology;
    QList<FoundCode> codes;
    // Every code of the frame where the library gives them. Else QR alone is the read that every
    // version of the library makes; only another set needs the newer entry point, and a library
    // without it must not be taken to have found nothing.
    if (const ReadAllCodesFn all = allCodesEntryPoint()) {
        const vornik_codes_status* found =
            all(pathBytes.constData(), optionBytes.constData(), request.codes);
        if (found == nullptr || found->codes == nullptr || found->count < 0)
            throw std::runtime_error("the QR decoder answered with a null pointer");
        answer = &found->first.read;
        symbology = strictUtf8(found->first.symbology_name);
        for (std::int32_t i = 0; i < found->count; ++i) {
            const vornik_code& code = found->codes[i];
            FoundCode one{strictUtf8(code.symbology_name), strictUtf8(code.text), {}};
            for (std::size_t k = 0; k < one.corners.size(); ++k)
                one.corners[k] = QPoint(code.corners[k].x, code.corners[k].y);
            if (!one.text.isEmpty()) codes.append(one);
        }
    } else if (!beyondQr(request.codes)) {
        answer = entryPoint()(pathBytes.constData(), optionBytes.constData());
        if (answer != nullptr && answer->status == VORNIK_CODE)
            symbology = QStringLiteral("QR Code");
    } else {
        if (const QString problem = codesProblem(request.codes); !problem.isEmpty())
            throw std::runtime_error(problem.toStdString());
        const vornik_code_status* code =
            codesEntryPoint()(pathBytes.constData(), optionBytes.constData(), request.codes);
        if (code == nullptr)
            throw std::runtime_error("the QR decoder answered with a null pointer");
        answer = &code->read;
        symbology = strictUtf8(code->symbology_name);
    }
    if (answer == nullptr) throw std::runtime_error("the QR decoder answered with a null pointer");
    ReadResult result;
    result.symbology = symbology;
    result.codes = codes;
    result.status = statusOf(answer->status);
    result.text = strictUtf8(answer->text);
    result.reason = strictUtf8(answer->reason);
    result.imageSize = QSize(answer->width, answer->height);
    for (std::size_t i = 0; i < result.corners.size(); ++i)
        result.corners[i] = QPoint(answer->corners[i].x, answer->corners[i].y);
    // A code read as the empty text tells nothing apart from no code; the caller needs a text.
    if (result.status == ReadStatus::Code && result.text.isEmpty()) {
        result.status = ReadStatus::NoCode;
        result.codes.clear();
    }
    if (result.status == ReadStatus::Failed && result.reason.isEmpty())
        result.reason = QStringLiteral("unreadable file");
    return result;
}

ReadResult Vornik::read_qr_isolate(const ReadFunction& read, const QString& path,
                                   const ReadRequest& request) {
    try {
        return read(path, request);
    } catch (const std::exception& error) {
        return ReadResult::failure(QString::fromUtf8(error.what()));
    } catch (...) {
        return ReadResult::failure(QStringLiteral("unknown error"));
    }
}

} // namespace brindle

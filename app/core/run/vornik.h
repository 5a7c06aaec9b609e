// The bridge to the native QR decoder libvornik: opens it once per process by file name and reads
// one image's QR text on a pool thread, answering on the caller's thread.
#pragma once

#include "core/base/reply_channel.h"
#include "core/record/found_codes.h"
#include "core/record/read_status.h"
#include "core/run/code_set.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>

struct vornik_read_status; // the decoder's answers, from vornik/read_qr.h
struct vornik_code_status;
struct vornik_codes_status;

namespace brindle {

// The decoder library could not be opened, or does not export `read_qr_status_ffi`; the text is
// the loader's.
class VornikLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The answer of one read: `text` for a code, `corners` for a code or a located symbol, `reason`
// for a read that failed. Never `ReadStatus::NotRead`.
struct ReadResult {
    ReadStatus status = ReadStatus::NoCode;
    QString text;
    QString reason;
    QString symbology; // of the code read, as the decoder names it ("QR Code", "Code 128", ...)
    QSize imageSize;   // empty when the read failed
    std::array<QPoint, 4> corners{}; // top-left, top-right, bottom-right, bottom-left, in pixels
    // For a code: every distinct code the read found, largest first, the first being `text`.
    // A read that gives one code alone may leave it empty.
    QList<FoundCode> codes;

    static ReadResult failure(QString reason) {
        ReadResult result;
        result.status = ReadStatus::Failed;
        result.reason = std::move(reason);
        return result;
    }
};

// What one read is asked to do: the decoder's option (0 fast, 1 thorough) and the symbologies to
// look for.
struct ReadRequest {
    qint64 option = 0;
    CodeSet codes = defaultCodeSet();
};

// One read of `path`, made on a pool thread: the decoder library's own (Vornik::read_qr_ffi), or
// one that a program without the library brings, such as the tests' in-process stand-in. It may
// throw; the read then fails with the exception's text.
using ReadFunction = std::function<ReadResult(const QString& path, const ReadRequest& request)>;

class Vornik {
  public:
    using ReadQrStatusFn = const vornik_read_status* (*)(const char* path, const char* option);
    using ReadCodesFn = const vornik_code_status* (*)(const char* path, const char* option,
                                                      std::uint32_t symbologies);
    using ReadAllCodesFn = const vornik_codes_status* (*)(const char* path, const char* option,
                                                          std::uint32_t symbologies);

    // Reads through the decoder library, which it makes sure is open (see `nativeRead`).
    // Throws VornikLoadError.
    Vornik();
    // Reads through `read`; the library is neither needed nor opened.
    explicit Vornik(ReadFunction read);
    Vornik(const Vornik&) = delete;
    Vornik& operator=(const Vornik&) = delete;
    ~Vornik();

    // Reads `path` on a pool thread. `done` runs on this thread exactly once, with what the read
    // found or why it failed, unless this Vornik is destroyed first; a read still running then
    // finishes on its own and its answer is dropped.
    void read_qr(const QString& path, const ReadRequest& request,
                 std::function<void(const ReadResult&)> done);

    // Reads still running or waiting to be handed back.
    qsizetype pendingReads() const;

    // The decoder's read function, one for the whole process and called from any thread (it is
    // thread-safe). The first call opens the library by its file name alone, so the loader finds
    // it only where the program's runpath says, never through a folder taken from outside input.
    // Throws VornikLoadError, and the next call tries again.
    static ReadQrStatusFn entryPoint();
    // The read of a chosen set of symbologies, which libraries before 1.1 lack: null then. Opens
    // the library as entryPoint does, and throws as it does.
    static ReadCodesFn codesEntryPoint();
    // The read of every code of a frame, which libraries before 1.2 lack: null then.
    static ReadAllCodesFn allCodesEntryPoint();
    // Why the library opened cannot read `codes` (it reads QR codes alone); empty when it can.
    // Throws VornikLoadError.
    static QString codesProblem(CodeSet codes);

    // The native call, made on the calling thread: through vornik_read_all_codes where the
    // library has it, else QR codes through read_qr_status_ffi and any other set through
    // vornik_read_codes. Throws std::runtime_error when the decoder answers
    // with a null pointer, a status it does not know, or text that is not UTF-8, and when the
    // set asks for a symbology that the library cannot read.
    static ReadResult read_qr_ffi(const QString& path, const ReadRequest& request);

    static const char* libraryFileName();

    // read_qr_ffi, once the library is open, so that a missing library is told before the first
    // read rather than by every read. Throws VornikLoadError.
    static ReadFunction nativeRead();

  private:
    // What a pool thread runs for one read: never throws, always answers.
    static ReadResult read_qr_isolate(const ReadFunction& read, const QString& path,
                                      const ReadRequest& request);

    ReadFunction _read;
    std::unique_ptr<ReplyChannel<ReadResult>> _replies; // made by the first read, on its thread
};

} // namespace brindle

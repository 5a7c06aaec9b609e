// The bridge to the native QR decoder libvornik: opens it by file name and reads one image's QR
// text on a pool thread, answering on the caller's thread.
#pragma once

#include "core/reply_channel.h"

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace brindle {

// The decoder library could not be opened, or does not export `read_qr_ffi`; the text is the
// loader's.
class VornikLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The answer of one read: the QR text (empty when the image holds none), or why the read failed.
struct ReadResult {
    bool ok = true;
    QString text;
    QString error;

    static ReadResult success(QString text) { return {true, std::move(text), QString()}; }
    static ReadResult failure(QString error) { return {false, QString(), std::move(error)}; }
};

class Vornik {
  public:
    using ReadQrFn = const char* (*)(const char* path, const char* option);

    // Opens the library by its file name alone, so the loader finds it only where the program's
    // runpath says, never through a folder taken from outside input. Throws VornikLoadError.
    Vornik();
    Vornik(const Vornik&) = delete;
    Vornik& operator=(const Vornik&) = delete;
    ~Vornik();

    // Reads `path` on a pool thread. `done` runs on this thread exactly once, with the text or
    // with the error of a read that failed, unless this Vornik is destroyed first; a read still
    // running then finishes on its own and its answer is dropped.
    void read_qr(const QString& path, std::function<void(const ReadResult&)> done);

    // Reads still running or waiting to be handed back.
    qsizetype pendingReads() const;

    // This thread's own Vornik, made on first use; throws VornikLoadError if that fails, and the
    // next call tries again.
    static Vornik& instance();

    // The native call, made on the calling thread. Throws std::runtime_error when the decoder
    // answers with a null pointer or with text that is not UTF-8.
    static QString read_qr_ffi(const QString& path, qint64 option);

    static const char* libraryFileName();

  private:
    // What a pool thread runs for one read: never throws, always answers.
    static ReadResult read_qr_isolate(const QString& path, qint64 option);

    ReadQrFn readQr = nullptr;
    std::unique_ptr<ReplyChannel<ReadResult>> _replies; // made by the first read, on its thread
};

} // namespace brindle

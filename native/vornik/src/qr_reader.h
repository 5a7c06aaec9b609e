// The read pipeline: from an image file to the QR code in it, or the reason there is none.
#pragma once

#include "other_codes.h"
#include "qr_locator.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vornik {

enum class ReadMode {
    Fast,     // stop at the first scale that yields a code; full size only where warranted
    Thorough, // every scale and every extra pass, whatever the smaller scales saw
};

ReadMode parseReadMode(const char* option);

enum class ReadStatus {
    Code,        // `text` holds the largest code's text
    NoCode,      // the image shows nothing code-like
    Undecodable, // a symbol was located but no pass could decode it
    Unreadable,  // missing, unreadable, not an image, or a damaged one: `reason` says which
};

// One code of a frame that holds several.
struct FrameCode {
    std::string text;
    Corners corners; // in the image's pixels
    double area = 0; // in the image's pixels
    SymbologySet symbology = 0;
    const char* symbologyName = "";
};

struct ReadAnswer {
    ReadStatus status = ReadStatus::NoCode;
    std::string text;
    std::string reason;
    int width = 0;   // of the image, in pixels; 0 when it could not be read
    int height = 0;  // for a raw file, of the preview (or half-size decode) that was read
    Corners corners; // of the code or the located symbol, in the image's pixels
    SymbologySet symbology = 0; // Code: the one bit of the code's symbology
    const char* symbologyName = "";
    // Code: every distinct code that the scan which read `text` read, largest first, so that the
    // first is `text` itself; two codes of one text are one. The search stops at the first scan
    // that reads a code, so a code that only another scale or pass would read is not among them.
    std::vector<FrameCode> codes;
};

// Never throw. The QR reads are the code reads of QR alone.
ReadAnswer readQrFromFile(const char* path, ReadMode mode);
ReadAnswer readQrFromBytes(std::span<const std::uint8_t> bytes, ReadMode mode);
ReadAnswer readCodesFromFile(const char* path, ReadMode mode, SymbologySet set);
ReadAnswer readCodesFromBytes(std::span<const std::uint8_t> bytes, ReadMode mode, SymbologySet set);

} // namespace vornik

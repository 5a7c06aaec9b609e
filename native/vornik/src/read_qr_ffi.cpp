// The C boundary: no exception crosses it, and each answer lives in a per-thread buffer.
#include "qr_reader.h"
#include "vornik/read_qr.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A C caller reads a text up to its first zero byte, so a code's zero byte would cut off the
// rest of it. It becomes a blank, as every control character in a name does; the code's text
// is kept whole.
void blankZeros(std::string& text) {
    std::replace(text.begin(), text.end(), '\0', ' ');
}

// Our own reasons hold no zero byte; cut there explicitly so that the buffer's length and the C
// string agree whatever a library's message holds.
void cutAtZero(std::string& text) {
    if (const auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
}

vornik_status statusOf(vornik::ReadStatus status) {
    switch (status) {
    case vornik::ReadStatus::Code:
        return VORNIK_CODE;
    case vornik::ReadStatus::Undecodable:
        return VORNIK_UNDECODABLE;
    case vornik::ReadStatus::Unreadable:
        return VORNIK_UNREADABLE;
    case vornik::ReadStatus::NoCode:
        break;
    }
    return VORNIK_NO_CODE;
}

vornik::ReadAnswer read(const char* path, const char* option,
                        vornik::SymbologySet set = VORNIK_QR_CODE) {
    if (path == nullptr) {
        vornik::ReadAnswer answer;
        answer.status = vornik::ReadStatus::Unreadable;
        answer.reason = "no path given";
        return answer;
    }
    return vornik::readCodesFromFile(path, vornik::parseReadMode(option), set);
}

// Fills `status` from `answer`; the texts go to the caller's per-thread buffers, which the
// record then points into.
void fillStatus(vornik_read_status& status, vornik::ReadAnswer& answer, std::string& text,
                std::string& reason) {
    text = answer.status == vornik::ReadStatus::Code ? std::move(answer.text) : std::string();
    reason = std::move(answer.reason);
    blankZeros(text);
    cutAtZero(reason);
    status.status = statusOf(answer.status);
    status.width = answer.width;
    status.height = answer.height;
    const bool located = answer.status == vornik::ReadStatus::Code ||
                         answer.status == vornik::ReadStatus::Undecodable;
    for (std::size_t i = 0; i < 4; ++i) {
        status.corners[i].x = located ? static_cast<int>(std::lround(answer.corners[i].x)) : 0;
        status.corners[i].y = located ? static_cast<int>(std::lround(answer.corners[i].y)) : 0;
    }
}

} // namespace

extern "C" const char* vornik_read(const char* path, const char* option) {
    thread_local std::string answer;
    try {
        answer.clear();
        vornik::ReadAnswer found = read(path, option);
        if (found.status == vornik::ReadStatus::Code) answer = std::move(found.text);
        blankZeros(answer);
    } catch (...) {
        answer.clear();
    }
    return answer.c_str();
}

extern "C" const vornik_read_status* vornik_read_with_status(const char* path, const char* option) {
    thread_local std::string text;
    thread_local std::string reason;
    thread_local vornik_read_status status{};
    try {
        vornik::ReadAnswer answer = read(path, option);
        fillStatus(status, answer, text, reason);
    } catch (...) {
        text.clear();
        reason = "out of memory";
        status = vornik_read_status{};
        status.status = VORNIK_UNREADABLE;
    }
    status.text = text.c_str();
    status.reason = reason.c_str();
    return &status;
}

extern "C" const vornik_code_status* vornik_read_codes(const char* path, const char* option,
                                                       uint32_t symbologies) {
    thread_local std::string text;
    thread_local std::string reason;
    thread_local vornik_code_status status{};
    try {
        vornik::ReadAnswer answer = read(path, option, symbologies);
        const bool code = answer.status == vornik::ReadStatus::Code;
        status.symbology = code ? answer.symbology : 0;
        status.symbology_name = code ? answer.symbologyName : "";
        fillStatus(status.read, answer, text, reason);
    } catch (...) {
        text.clear();
        reason = "out of memory";
        status = vornik_code_status{};
        status.read.status = VORNIK_UNREADABLE;
        status.symbology_name = "";
    }
    status.read.text = text.c_str();
    status.read.reason = reason.c_str();
    return &status;
}

extern "C" const vornik_codes_status* vornik_read_all_codes(const char* path, const char* option,
                                                            uint32_t symbologies) {
    thread_local std::string text;
    thread_local std::string reason;
    thread_local std::vector<std::string> texts;
    thread_local std::vector<vornik_code> codes;
    thread_local vornik_codes_status status{};
    try {
        vornik::ReadAnswer answer = read(path, option, symbologies);
        const bool code = answer.status == vornik::ReadStatus::Code;
        std::vector<vornik::FrameCode> found =
            code ? std::move(answer.codes) : std::vector<vornik::FrameCode>{};
        // Every search gives its code among the codes; one that did not would still be answered.
        if (code && found.empty())
            found.push_back(
                {answer.text, answer.corners, 0, answer.symbology, answer.symbologyName});
        status.first.symbology = code ? answer.symbology : 0;
        status.first.symbology_name = code ? answer.symbologyName : "";
        fillStatus(status.first.read, answer, text, reason);
        // Filled whole before any pointer into it is taken: the vector of texts must not move.
        texts.assign(found.size(), std::string());
        codes.assign(found.size(), vornik_code{});
        for (std::size_t i = 0; i < found.size(); ++i) {
            texts[i] = std::move(found[i].text);
            blankZeros(texts[i]);
            codes[i].symbology = found[i].symbology;
            codes[i].symbology_name = found[i].symbologyName;
            codes[i].text = texts[i].c_str();
            for (std::size_t k = 0; k < 4; ++k) {
                codes[i].corners[k].x = static_cast<int>(std::lround(found[i].corners[k].x));
                codes[i].corners[k].y = static_cast<int>(std::lround(found[i].corners[k].y));
            }
        }
        status.count = static_cast<int32_t>(codes.size());
    } catch (...) {
        text.clear();
        reason = "out of memory";
        texts.clear();
        codes.clear();
        status = vornik_codes_status{};
        status.first.read.status = VORNIK_UNREADABLE;
        status.first.symbology_name = "";
    }
    status.first.read.text = text.c_str();
    status.first.read.reason = reason.c_str();
    // Never null, even with no code to point at.
    static const vornik_code none{0, "", "", {}};
    status.codes = codes.empty() ? &none : codes.data();
    return &status;
}

extern "C" const char* vornik_version(void) {
    return VORNIK_VERSION;
}

// The first names stay exported for the callers written against them. Where the object format
// has aliases they are the very same functions, so a caller cannot tell them apart; elsewhere
// they pass the call on, which shares the same per-thread answer just as well.
#if defined(__ELF__)
extern "C" const char* read_qr_ffi(const char* path, const char* option)
    __attribute__((alias("vornik_read")));
extern "C" const vornik_read_status* read_qr_status_ffi(const char* path, const char* option)
    __attribute__((alias("vornik_read_with_status")));
#else
extern "C" const char* read_qr_ffi(const char* path, const char* option) {
    return vornik_read(path, option);
}
extern "C" const vornik_read_status* read_qr_status_ffi(const char* path, const char* option) {
    return vornik_read_with_status(path, option);
}
#endif

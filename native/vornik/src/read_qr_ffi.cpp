// The C boundary: no exception crosses it, and the answer lives in a per-thread buffer.
#include "qr_reader.h"
#include "vornik/read_qr.h"

#include <string>

extern "C" const char* read_qr_ffi(const char* path, const char* option) {
    thread_local std::string answer;
    try {
        answer.clear();
        if (path != nullptr) answer = vornik::readQrFromFile(path, vornik::parseReadMode(option));
        // A zero byte inside the text would be invisible to a C caller anyway; cut there
        // explicitly so that the buffer's length and the C string agree.
        if (const auto zero = answer.find('\0'); zero != std::string::npos) answer.resize(zero);
    } catch (...) {
        answer.clear();
    }
    return answer.c_str();
}

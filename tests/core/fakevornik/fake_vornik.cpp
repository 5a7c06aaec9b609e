// The tests' libvornik: answers read_qr_ffi from a table that the test writes, after a delay the
// table sets, and logs what it was asked.
//
// BRINDLE_FAKE_VORNIK_TABLE names the table: one line per image, "file name<TAB>delay in
// ms<TAB>answer", read afresh on every call. The answer "<null>" returns a null pointer and
// "<bad-utf8>" returns bytes that are not UTF-8; an image not in the table has no code.
// BRINDLE_FAKE_VORNIK_LOG, when set, names a file that gets "path<TAB>option" for every call.
#include "vornik/read_qr.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct Entry {
    bool found = false;
    long delayMs = 0;
    std::string answer;
};

Entry lookUp(const std::string& fileName) {
    const char* table = std::getenv("BRINDLE_FAKE_VORNIK_TABLE");
    if (table == nullptr) return {};
    std::ifstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        const auto tab1 = line.find('\t');
        const auto tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos || line.compare(0, tab1, fileName) != 0 ||
            tab1 != fileName.size())
            continue;
        return {true, std::strtol(line.c_str() + tab1 + 1, nullptr, 10), line.substr(tab2 + 1)};
    }
    return {};
}

void log(const char* path, const char* option) {
    static std::mutex mutex;
    const char* logPath = std::getenv("BRINDLE_FAKE_VORNIK_LOG");
    if (logPath == nullptr) return;
    const std::lock_guard lock(mutex);
    std::ofstream(logPath, std::ios::app) << path << '\t' << option << '\n';
}

} // namespace

extern "C" const char* read_qr_ffi(const char* path, const char* option) {
    thread_local std::string answer;
    log(path, option);
    const std::string fullPath(path);
    const Entry entry = lookUp(fullPath.substr(fullPath.rfind('/') + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(entry.delayMs));
    if (entry.answer == "<null>") return nullptr;
    answer = entry.answer == "<bad-utf8>" ? std::string("\xC3\x28", 2) : entry.answer;
    return answer.c_str();
}

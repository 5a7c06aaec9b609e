// The tests' libvornik: answers read_qr_ffi and read_qr_status_ffi from a table that the test
// writes, after a delay the table sets, and logs what it was asked.
//
// BRINDLE_FAKE_VORNIK_TABLE names the table: one line per image, "file name<TAB>delay in
// ms<TAB>answer", read afresh on every call. The answer is the code's text, or: "<null>" returns
// a null pointer, "<bad-utf8>" a code in bytes that are not UTF-8, "<undecodable>" a located
// symbol that could not be decoded, and "<unreadable:REASON>" a file that could not be read. An
// image not in the table, or answered "", has no code.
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

// With no table, a file answers what its first line holds after "code:", or no code: a benchmark
// over a hundred thousand files then costs one small read a file, not a scan of a table.
Entry fromContents(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line.rfind("code:", 0) != 0) return {true, 0, ""};
    return {true, 0, line.substr(5)};
}

void log(const char* path, const char* option) {
    static std::mutex mutex;
    const char* logPath = std::getenv("BRINDLE_FAKE_VORNIK_LOG");
    if (logPath == nullptr) return;
    const std::lock_guard lock(mutex);
    std::ofstream(logPath, std::ios::app) << path << '\t' << option << '\n';
}

// Logs the call, waits as the table says and gives the table's answer for `path`.
std::string answerFor(const char* path, const char* option) {
    log(path, option);
    const std::string fullPath(path);
    const Entry entry = std::getenv("BRINDLE_FAKE_VORNIK_TABLE") != nullptr
                            ? lookUp(fullPath.substr(fullPath.rfind('/') + 1))
                            : fromContents(fullPath);
    std::this_thread::sleep_for(std::chrono::milliseconds(entry.delayMs));
    return entry.answer == "<bad-utf8>" ? std::string("\xC3\x28", 2) : entry.answer;
}

const std::string kUnreadable = "<unreadable:";

} // namespace

extern "C" const char* read_qr_ffi(const char* path, const char* option) {
    thread_local std::string answer;
    answer = answerFor(path, option);
    if (answer == "<null>") return nullptr;
    if (answer == "<undecodable>" || answer.starts_with(kUnreadable)) answer.clear();
    return answer.c_str();
}

extern "C" const vornik_read_status* read_qr_status_ffi(const char* path, const char* option) {
    thread_local std::string answer;
    thread_local std::string reason;
    thread_local vornik_read_status status;
    answer = answerFor(path, option);
    if (answer == "<null>") return nullptr;
    status = vornik_read_status{};
    status.width = 640;
    status.height = 480;
    reason.clear();
    if (answer == "<undecodable>") {
        status.status = VORNIK_UNDECODABLE;
        answer.clear();
    } else if (answer.starts_with(kUnreadable)) {
        status.status = VORNIK_UNREADABLE;
        reason = answer.substr(kUnreadable.size(), answer.size() - kUnreadable.size() - 1);
        answer.clear();
        status.width = status.height = 0;
    } else {
        status.status = answer.empty() ? VORNIK_NO_CODE : VORNIK_CODE;
    }
    if (status.status == VORNIK_CODE || status.status == VORNIK_UNDECODABLE)
        status.corners[1].x = status.corners[2].x = status.corners[2].y = status.corners[3].y = 100;
    status.text = answer.c_str();
    status.reason = reason.c_str();
    return &status;
}

extern "C" const char* vornik_version(void) {
    return VORNIK_VERSION;
}

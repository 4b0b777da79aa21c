// Thread names come from the kernel (prctl), where pthread_setname_np puts
// them; a thread started without a name inherits its creator's, which is
// how an unnamed one is told apart.

#include "logging/line_layout.h"

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>

namespace harvel::logging {
namespace {

// The kernel keeps 15 bytes of a thread's name and a terminating zero.
constexpr std::size_t thread_name_bytes = 16;
constexpr std::string_view unknown_time = "<unknown time>";

std::string time_text(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto since_epoch = time.time_since_epoch();
    const auto whole = floor<seconds>(since_epoch);
    const auto micros = duration_cast<microseconds>(since_epoch - whole).count();
    const std::time_t seconds_since_epoch = whole.count();
    std::tm utc{};
    if (gmtime_r(&seconds_since_epoch, &utc) == nullptr) return std::string(unknown_time);
    std::array<char, 40> text{};
    const int written =
        std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%06ldZ",
                      utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                      utc.tm_sec, static_cast<long>(micros));
    if (written <= 0) return std::string(unknown_time);
    return std::string(text.data(), static_cast<std::size_t>(written));
}

std::string own_thread_name() {
    std::array<char, thread_name_bytes> name{};
    if (prctl(PR_GET_NAME, name.data()) != 0) return {};
    return std::string(name.data());
}

bool is_main_thread() { return syscall(SYS_gettid) == getpid(); }

// What a thread that was never named is called: the first thread's name as
// the program started with it.
// Kept past the static destructors: the log's thread may still format a
// line while the process ends.
const std::string& inherited_name() {
    static const std::string* const name = [] {
        std::ifstream comm("/proc/self/task/" + std::to_string(getpid()) + "/comm");
        std::string line;
        std::getline(comm, line);
        return new std::string(std::move(line));
    }();
    return *name;
}

std::string unnamed_label() {
    static std::atomic<unsigned> next_number{1};
    thread_local const unsigned number = next_number.fetch_add(1);
    std::array<char, 32> text{};
    const int written = std::snprintf(text.data(), text.size(), "ThreadId(%02u)", number);
    return std::string(text.data(), static_cast<std::size_t>(written));
}

std::atomic<std::size_t> longest_thread_name{0};

std::string right_aligned(std::string name) {
    std::size_t longest = longest_thread_name.load();
    while (name.size() > longest &&
           !longest_thread_name.compare_exchange_weak(longest, name.size())) {
    }
    if (name.size() < longest) name.insert(0, longest - name.size(), ' ');
    return name;
}

}  // namespace

std::string_view level_label(Level level) {
    switch (level) {
        case Level::trace:
            return "TRACE";
        case Level::debug:
            return "DEBUG";
        case Level::info:
            return " INFO";
        case Level::warn:
            return " WARN";
        default:
            return "ERROR";
    }
}

std::string current_thread_label() {
    if (is_main_thread()) return right_aligned("main");
    std::string name = own_thread_name();
    if (name.empty() || name == inherited_name()) return unnamed_label();
    return right_aligned(std::move(name));
}

std::string format_log_line(const LineParts& parts) {
    std::string line = time_text(parts.time);
    line.reserve(line.size() + parts.thread.size() + parts.target.size() + parts.message.size() +
                 10);
    line += ' ';
    line += level_label(parts.level);
    line += ' ';
    line += parts.thread;
    line += ' ';
    line += parts.target;
    line += ": ";
    line += parts.message;
    line += '\n';
    return line;
}

}  // namespace harvel::logging

/*
 * Ends, probes and measures processes through pidfds and the stat lines under /proc. Ending and
 * probing each open a pidfd for the length of one call, while probing and the CPU reading share
 * one parser of stat lines. Nothing is kept between calls, so they need no order among themselves.
 */
#include "platform/processes/processes.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>

namespace harvel::platform {
namespace {

class PidFd {
public:
    // An id of zero or less never reaches the kernel and, like a failed open, leaves -1, which
    // callers test through get().
    explicit PidFd(pid_t pid) : fd_(pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1) {}
    PidFd(const PidFd&) = delete;
    PidFd& operator=(const PidFd&) = delete;
    ~PidFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

std::optional<std::string> read_text(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    // Read to the end of the stream, because files in /proc report a size of 0.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fields of a /proc stat line after the command's closing parenthesis,
// the state first (field 3).
std::optional<std::istringstream> stat_fields(const std::string& path) {
    const auto text = read_text(path);
    if (!text) return std::nullopt;
    // The command may itself hold spaces and parentheses, so the last one counts: "42 (a) b) S 1"
    // leaves " S 1".
    const auto close = text->rfind(')');
    if (close == std::string::npos) return std::nullopt;
    return std::istringstream(text->substr(close + 1));
}

}  // namespace

bool terminate_process(pid_t pid) {
    if (pid == ::getpid()) ::_exit(1);
    const PidFd fd(pid);
    if (fd.get() < 0) return false;
    // True means the signal was sent, not that the process is already gone.
    return ::syscall(SYS_pidfd_send_signal, fd.get(), SIGKILL, nullptr, 0) == 0;
}

bool process_running(pid_t pid) {
    const PidFd fd(pid);
    if (fd.get() < 0) return false;
    pollfd ready{.fd = fd.get(), .events = POLLIN, .revents = 0};
    if (::poll(&ready, 1, 0) != 0) return false;
    auto fields = stat_fields("/proc/" + std::to_string(pid) + "/stat");
    // Kept when the stat line can't be read, so the pidfd's answer then stands.
    char state = '?';
    if (fields) *fields >> state;
    return state != 'Z' && state != 'X';
}

std::optional<ThreadCpu> thread_cpu(pid_t thread_id) {
    auto fields = stat_fields("/proc/self/task/" + std::to_string(thread_id) + "/stat");
    if (!fields) return std::nullopt;
    // Fields 3 to 13 come before utime (14) and stime (15).
    std::string skipped;
    for (int field = 3; field <= 13; ++field) *fields >> skipped;
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (!(*fields >> user >> system)) return std::nullopt;
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (ticks <= 0) return std::nullopt;
    ThreadCpu cpu;
    // At 100 ticks a second, 250 user and 30 system ticks give 2500 + 300 = 2800 ms.
    cpu.cpu_ms = user * 1000 / static_cast<unsigned long long>(ticks) +
                 system * 1000 / static_cast<unsigned long long>(ticks);
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) == 0) {
        const auto faults = static_cast<unsigned long long>(usage.ru_minflt) +
                            static_cast<unsigned long long>(usage.ru_majflt);
        // Held at the 32-bit maximum instead of wrapping round. If getrusage fails the field stays
        // empty and the CPU time is still returned.
        cpu.page_faults = static_cast<std::uint32_t>(
            std::min<unsigned long long>(faults, std::numeric_limits<std::uint32_t>::max()));
    }
    return cpu;
}

// Names the calling thread, so it must be the main one for the process to be listed by it.
void name_this_process(std::string_view name) {
    // The kernel keeps 16 bytes with the closing zero.
    const std::string kept(name.substr(0, 15));
    ::prctl(PR_SET_NAME, kept.c_str(), 0, 0, 0);
}

}  // namespace harvel::platform

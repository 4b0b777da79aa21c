// Watching the parent by its pidfd.

#include "crash/parent_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace harvel::crash {
namespace {

using namespace std::chrono_literals;

constexpr auto watch_interval = 2s;
constexpr auto grace_after_end = 8s;

}  // namespace

// A failed open stores -1, which alive() and kill() both answer with false.
ProcessWatch::ProcessWatch(pid_t pid) : pidfd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}

ProcessWatch::~ProcessWatch() {
    if (pidfd_ >= 0) ::close(pidfd_);
}

bool ProcessWatch::alive() const {
    if (pidfd_ < 0) return false;
    pollfd watched{pidfd_, POLLIN, 0};
    // A pidfd turns readable when its process ends.
    return ::poll(&watched, 1, 0) == 0;
}

bool ProcessWatch::kill(std::chrono::milliseconds wait) const {
    if (pidfd_ < 0) return false;
    // A signal that could not be sent counts as a failure only while the process lives; if it
    // ended by itself, the poll below sees that at once.
    if (::syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0) != 0 && alive()) return false;
    pollfd watched{pidfd_, POLLIN, 0};
    return ::poll(&watched, 1, static_cast<int>(wait.count())) == 1;
}

void watch_parent(pid_t parent, const EventSender& events) {
    const ProcessWatch watch(parent);
    while (watch.alive()) std::this_thread::sleep_for(watch_interval);
    // An end just after a poll is noticed up to 2 s late, so AppGone follows the end by about 8 to
    // 10 s.
    std::this_thread::sleep_for(grace_after_end);
    events.send(AppGone{{}, true});
}

}  // namespace harvel::crash

#pragma once
// The monitor's watch on the application it serves, through a pidfd
// opened at the start (a parent already gone when it is opened counts as
// gone): polled every 2 s, and 8 s after it ended an AppGone is posted, so
// a monitor whose application died before it ever connected ends too.

#include <sys/types.h>

#include <chrono>

#include "crash/monitor_events.h"

namespace harvel::crash {

class ProcessWatch {
public:
    explicit ProcessWatch(pid_t pid);
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;
    ~ProcessWatch();

    // False once the process has ended (or could not be watched at all).
    bool alive() const;
    // SIGKILL through the pidfd, so a process id taken over by another
    // process is never hit, then up to `wait` for the end; true once it
    // has ended.
    bool kill(std::chrono::milliseconds wait = std::chrono::milliseconds(500)) const;

private:
    int pidfd_ = -1;
};

// Runs on the calling thread until the parent is gone and the grace is
// over, then posts AppGone (quiet, no records).
void watch_parent(pid_t parent, const EventSender& events);

}  // namespace harvel::crash

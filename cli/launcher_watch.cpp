// The watch is a pidfd polled on a thread of its own, which ends the process
// at once when the launcher goes.

#include "cli/launcher_watch.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace harvel::cli {

void watch_launcher(std::uint32_t pid) {
    // Once open, a pidfd stays with that process whatever later takes its
    // number. It is always close-on-exec.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0u));
    if (pidfd < 0) return;
    try {
        std::thread([pidfd] {
            pollfd watched{.fd = pidfd, .events = POLLIN, .revents = 0};
            int ready = 0;
            while ((ready = poll(&watched, 1, -1)) < 0 && errno == EINTR) {
            }
            if (ready < 0) return;  // cannot watch; the command goes on
            // Nothing is flushed: the console the output was for has gone.
            _exit(1);
        }).detach();
    } catch (const std::system_error&) {
        close(pidfd);
    }
}

}  // namespace harvel::cli

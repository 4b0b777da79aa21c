/*
 * Reaps and probes until a target is gone. Call adopt_orphans before the processes are started, or
 * their orphans never become children waitpid can collect.
 */
#include "testing/process_end.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace harvel::testing {

void adopt_orphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

bool processes_gone(pid_t target) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        while (::waitpid(target, &status, WNOHANG) > 0) {
        }
        // Signal 0 only probes. A zombie still counts as existing, so reaping comes first.
        if (::kill(target, 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

std::string read_line(int fd) {
    std::string line;
    // Single-byte reads leave whatever follows the line feed in the pipe.
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
}

}  // namespace harvel::testing

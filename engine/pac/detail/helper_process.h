#pragma once
// One run of the proxy-script helper: the program `harvel-pac` found beside
// the running one, started without a shell, in a process group of its own
// (a terminal's Ctrl+C is the program's to handle), with its end of a
// close-on-exec socket pair as descriptor 3. Killed when its evaluation is
// given up, and every one still running is killed at process exit.

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace harvel::engine::detail {

// The helper beside the running program (in the build tree, beside the
// test binaries too); empty when the program's own path is unknown.
std::filesystem::path helper_program();

class HelperProcess {
public:
    // The failure as text for the log.
    static std::expected<std::unique_ptr<HelperProcess>, std::string> start();

    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;
    ~HelperProcess();  // killed unless it has ended, then reaped

    int fd() const { return fd_; }
    // Safe from any thread, any number of times; nothing once it is reaped.
    void kill();
    // Waits for its end and reaps it; its wait status.
    int wait();

private:
    HelperProcess(pid_t pid, int fd) : pid_(pid), fd_(fd) {}

    pid_t pid_;
    int fd_;
    std::mutex mutex_;
    bool reaped_ = false;
    int status_ = 0;
};

// Kills every helper still running: for process exit.
void kill_all_helpers();

}  // namespace harvel::engine::detail

#pragma once
// A program run as in a user's terminal: on the far side of a
// pseudo-terminal, the leader of its own session with that terminal as its
// controlling one. What a user types reaches it (Ctrl+C signals its whole
// process group), and the test reads what the terminal shows, echo included.

#include <sys/types.h>

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::testing {

class PtyProcess {
  public:
    // `arguments[0]` is the program's path; standard input, output and
    // error are the terminal.
    static std::expected<PtyProcess, std::string> spawn(std::vector<std::string> arguments);
    PtyProcess(PtyProcess&& other) noexcept;
    PtyProcess& operator=(PtyProcess&& other) = delete;
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;
    // SIGKILL when still running, and reaped.
    ~PtyProcess();

    pid_t pid() const { return pid_; }
    // Writes `text` to the terminal as keys typed ("\x03" is Ctrl+C).
    bool type(std::string_view text);
    // Reads what the terminal shows until it holds `text` after what was
    // already taken by an earlier call; false when the program closed the
    // terminal or `limit` passed first.
    bool read_until(std::string_view text, std::chrono::milliseconds limit);
    // Reads to the end of the output and waits for the exit code (128 + the
    // signal when a signal ended it); none after `limit`.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
    // Everything the terminal showed so far.
    const std::string& output() const { return output_; }

  private:
    PtyProcess(pid_t pid, int terminal) : pid_(pid), terminal_(terminal) {}
    // One read of at most `limit`; false at the end of the output.
    bool read_some(std::chrono::milliseconds limit);

    pid_t pid_ = -1;
    int terminal_ = -1;  // our side of the pseudo-terminal
    std::string output_;
    std::size_t taken_ = 0;  // how much of output_ read_until has matched
};

}  // namespace harvel::testing

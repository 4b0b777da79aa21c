#pragma once
// One started tool, owned by the caller that started it: its process group
// (which ends with the child, however the program ends), its output pipe for
// the caller, and what a reader thread keeps of its error stream: the last
// 20 lines and up to 50 warnings. The reader may outlive the child (a
// grandchild can hold the pipe), so what it writes is shared.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/programs/child_group.h"
#include "tools/proc/proc_error.h"
#include "tools/proc/tool_signs.h"
#include "tools/tool_command.h"

namespace harvel::tools {

inline constexpr std::size_t error_ring_lines = 20;
inline constexpr std::size_t most_warnings = 50;
inline constexpr std::size_t error_read_buffer = 8192;
// How long a finished run waits for the rest of its error stream: a
// grandchild that keeps the pipe open must not hold up the answer.
inline constexpr std::chrono::seconds error_reader_wait{2};

inline constexpr std::string_view no_reason_message = "it stopped without saying why";

// What the error-stream reader keeps; each part has its own lock, and the
// reader never holds both.
struct ErrorLines {
    mutable std::mutex ring_mutex;
    ErrorRing ring;
    mutable std::mutex warnings_mutex;
    std::vector<std::string> warnings;
    mutable std::mutex done_mutex;
    std::condition_variable done_changed;
    bool done = false;

    // One line of the stream, its line end removed.
    void add(std::string line);
    void finish();
};

// An error stream cut into lines for `ErrorLines` as its bytes come, up
// to the first line that is not UTF-8.
class ErrorLineSplitter {
  public:
    explicit ErrorLineSplitter(ErrorLines& lines) : lines_(lines) {}
    // False once a line that is not UTF-8 was met: the rest is not read.
    bool feed(std::string_view bytes);
    // The last line, when it had no line end.
    void end();

  private:
    ErrorLines& lines_;
    std::string pending_;
    bool readable_ = true;
};

class ToolChild {
  public:
    ToolChild(platform::ChildGroup process, std::string tool, std::shared_ptr<ErrorLines> lines)
        : process_(std::move(process)), tool_(std::move(tool)), lines_(std::move(lines)) {}

    const std::string& tool() const { return tool_; }
    pid_t group() const { return process_.group(); }
    // The read end of its standard output, once; the caller closes it.
    int take_output() { return process_.take_output(); }
    // The write end of its standard input when started with `input_pipe`,
    // once (-1 otherwise); the caller closes it.
    int take_input() { return process_.take_input(); }
    // The exit code once the program has ended; none while it runs at `limit`.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit) { return process_.wait_for_exit(limit); }

    // Ends the program and everything it started; errors are ignored.
    void kill() { process_.kill(); }
    // Returns when the reader has ended, or after `error_reader_wait`.
    void wait_stderr() const;
    // The failure of a program that ended with another code than 0: the
    // newest "ERROR:" line (else the newest line), plus a cookie-store note.
    ProcError collect_error_lines() const;
    std::vector<std::string> warnings() const;
    ErrorRing last_lines() const;

  private:
    platform::ChildGroup process_;
    std::string tool_;
    std::shared_ptr<ErrorLines> lines_;
};

// Starts the command under the tool's name (used in every error about
// it): PATH cleaned, the work folder as temporary folder, standard input
// on /dev/null (or the command's pipe), output and errors on pipes, in a group of its own.
std::expected<ToolChild, ProcError> spawn_tool(ToolCommand command, std::string tool);

// The failure message for what the error stream left.
std::string failure_message(const ErrorRing& ring, const std::vector<std::string>& warnings);

}  // namespace harvel::tools

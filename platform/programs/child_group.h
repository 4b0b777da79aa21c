#pragma once
// A child program that never outlives its owner: started in a process group
// of its own under a small guard process of ours, with standard input on
// /dev/null and standard output and error as pipes. The guard leads the
// group and holds the read end of a lifeline pipe whose only writer is this
// process; when this process ends however it ends (SIGKILL included), the
// lifeline closes and the guard kills the whole group. PR_SET_PDEATHSIG
// alone would reach the direct child only, and only while the thread that
// started it lives. Kill and drop send SIGKILL to the group; the guard is
// reaped only at drop, after its group was killed, so the group's number
// can never name another user's processes while we still signal it.
// A grandchild that calls setsid leaves the group and is not followed.

#include <sys/types.h>

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace harvel::platform {

struct GroupedStart {
    std::vector<std::string> arguments;  // the program's path first, run as given (no PATH search)
    std::vector<std::string> environment;  // the child's whole environment, "NAME=value"
    std::optional<std::filesystem::path> working_folder;
    // Standard input a pipe whose write end `take_input` hands over,
    // instead of /dev/null: for a secret the program reads there.
    bool input_pipe = false;
    // The guard starts a session of its own, so the program has no
    // controlling terminal to ask on and reads its standard input.
    bool own_session = false;
};

class ChildGroup {
  public:
    // The system's error when the program could not be started (a missing
    // file, a folder that can't be entered, no process left).
    static std::expected<ChildGroup, std::error_code> start(const GroupedStart& start);

    ChildGroup(ChildGroup&& other) noexcept;
    ChildGroup& operator=(ChildGroup&& other) noexcept;
    ChildGroup(const ChildGroup&) = delete;
    ChildGroup& operator=(const ChildGroup&) = delete;
    // Kills the group and reaps the guard.
    ~ChildGroup();

    // The process group, the guard's own number.
    pid_t group() const { return guard_; }

    // The pipes' read ends, handed over once (-1 after); the caller closes
    // them. They are close-on-exec.
    int take_output();
    int take_errors();
    int take_input();  // -1 unless started with `input_pipe`

    // The program's exit code (128 + the signal that ended it), once it has
    // ended; none while it runs at `limit`. A negative limit waits without
    // one. Its own children may still run: they end at kill or drop.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
    std::optional<int> exit_code() { return wait_for_exit(std::chrono::milliseconds(0)); }

    // SIGKILL to the program and everything it started; errors are ignored.
    void kill();

  private:
    ChildGroup(pid_t guard, int output, int errors, int status, int lifeline, int input)
        : guard_(guard), output_(output), errors_(errors), status_(status), lifeline_(lifeline), input_(input) {}
    void release();

    pid_t guard_ = -1;
    int output_ = -1;
    int errors_ = -1;
    int status_ = -1;    // the guard writes the program's wait status here
    int lifeline_ = -1;  // the guard kills the group when this closes
    int input_ = -1;
    std::optional<int> exit_;
};

// The exit code a wait status stands for: the code, or 128 + the signal.
int exit_code_of(int wait_status);

}  // namespace harvel::platform

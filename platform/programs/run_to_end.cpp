/*
 * Runs one program in a ChildGroup and reads both its outputs from a single loop on the caller's
 * thread. An answer is written before the reading starts; each turn then checks the cancel flag,
 * the time limit and the output cap, asks for the exit code and polls the pipes for at most one
 * watch step. The loop ends once both pipes are closed and the exit code is known, or when the
 * drain time after the exit is over. After a successful start, each return kills the group first.
 */
#include "platform/programs/run_to_end.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "i18n/owned_fd.h"
#include "platform/programs/child_group.h"

extern char** environ;

namespace harvel::platform {
namespace fs = std::filesystem;

namespace {

using RunClock = std::chrono::steady_clock;
// How often the flag, the limit and the program's end are looked at.
constexpr auto run_watch_step = std::chrono::milliseconds(100);
constexpr std::size_t run_read_block = 65536;

// A program that ended before reading the answer must not end us with
// SIGPIPE.
void hand_run_answer(int input, const std::string& answer) {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t before;
    // Blocked for this thread alone: the SIGPIPE of a failed write goes to the thread that wrote,
    // so it stays pending here instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    const std::string line = answer + "\n";
    const ssize_t ignored = ::write(input, line.data(), line.size());
    (void)ignored;
    const timespec now{0, 0};
    // Takes the pending SIGPIPE off before the old mask returns, since unblocking would deliver
    // it. The zero timeout makes this return at once when there is none.
    while (sigtimedwait(&pipe_signal, nullptr, &now) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

RunFailure run_failure_of(RunFailure::Kind kind, int error_number = 0) {
    return {kind, error_number == 0 ? std::error_code() : std::error_code(error_number, std::generic_category())};
}

// Both pipes, read until they close, a stop, or the drain's end.
class RunOutputs {
public:
    RunOutputs(int output, int errors) : output_(output), errors_(errors) {}

    bool open() const { return ends_[0].fd >= 0 || ends_[1].fd >= 0; }

    // Waits up to `wait` and reads what came; errno on a failed poll.
    std::optional<int> read_some(std::chrono::milliseconds wait) {
        // poll skips entries whose descriptor is negative, so a finished pipe can keep its place
        // in the array.
        const int ready = ::poll(ends_.data(), ends_.size(), static_cast<int>(wait.count()));
        if (ready < 0) return errno == EINTR ? std::nullopt : std::optional<int>(errno);
        for (std::size_t i = 0; i < ends_.size(); ++i) {
            // POLLHUP may come while the pipe still holds data, so it leads to a read as well; the
            // end is taken from read returning 0.
            if (ends_[i].fd < 0 || (ends_[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            const ssize_t got = ::read(ends_[i].fd, block_.data(), block_.size());
            if (got > 0) {
                keep(i, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // Marks the pipe as finished for `open` and poll; the descriptor itself still
                // belongs to its OwnedFd.
                ends_[i].fd = -1;
            }
        }
        return std::nullopt;
    }

    std::string output;
    std::string errors;

private:
    void keep(std::size_t which, std::size_t got) {
        if (which == 0) {
            output.append(block_.data(), got);
            return;
        }
        errors.append(block_.data(), got);
        // At 1048676 bytes the oldest 100 go, leaving the newest 1048576.
        if (errors.size() > kept_error_bytes) errors.erase(0, errors.size() - kept_error_bytes);
    }

    i18n::OwnedFd output_;
    i18n::OwnedFd errors_;
    // Initialised from the two owners above, so it has to be declared after them.
    std::array<pollfd, 2> ends_{pollfd{output_.get(), POLLIN, 0}, pollfd{errors_.get(), POLLIN, 0}};
    std::array<char, run_read_block> block_{};
};

bool run_cancelled(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(); }

}  // namespace

std::expected<RunEnd, RunFailure> run_to_end(const RunCommand& command, const RunBounds& bounds) {
    const bool answering = command.answer.has_value();
    const GroupedStart start{command.arguments, command.environment, command.working_folder, answering,
                             command.own_session};
    auto child = ChildGroup::start(start);
    if (!child) return std::unexpected(RunFailure{RunFailure::Kind::NotStarted, child.error()});
    if (answering) {
        // The inner scope ends the write end's life right after the answer, so the program reads
        // end of file behind the line.
        i18n::OwnedFd input(child->take_input());
        hand_run_answer(input.get(), *command.answer);
    }
    RunOutputs outputs(child->take_output(), child->take_errors());
    const auto started = RunClock::now();
    const auto stop = [&](RunFailure::Kind kind) -> std::unexpected<RunFailure> {
        child->kill();
        return std::unexpected(run_failure_of(kind));
    };
    std::optional<int> code;
    std::optional<RunClock::time_point> drain_until;
    while (outputs.open() || !code) {
        if (run_cancelled(bounds.cancel)) return stop(RunFailure::Kind::Cancelled);
        if (bounds.limit.count() >= 0 && RunClock::now() - started > bounds.limit) return stop(RunFailure::Kind::TimedOut);
        // Checked after the append, so `output` can pass the cap by up to one read block before
        // the stop. A pipe is marked finished on a later read than the one that brought its last
        // data, so the last block is checked too.
        if (bounds.output_cap != 0 && outputs.output.size() > bounds.output_cap)
            return stop(RunFailure::Kind::OutputTooLarge);
        if (!code) {
            code = child->exit_code();
            // The drain time runs from the moment the exit is noticed and is set once, as `code`
            // stays set from here on.
            if (code) drain_until = RunClock::now() + drain_limit;
        }
        // `drain_until` is set only together with `code`, so the exit code read after the loop is
        // there on this way out too.
        if (drain_until && RunClock::now() > *drain_until) break;  // something it left behind holds a pipe
        if (!outputs.open()) {
            // With both pipes closed a poll would just sleep its step out; waiting on the exit
            // returns as soon as the program ends.
            code = child->wait_for_exit(run_watch_step);
            continue;
        }
        if (const auto failed = outputs.read_some(run_watch_step)) {
            child->kill();
            return std::unexpected(run_failure_of(RunFailure::Kind::Io, *failed));
        }
    }
    // What is still in the group ends with it; the answer is whole.
    child->kill();
    return RunEnd{*code, std::move(outputs.output), std::move(outputs.errors)};
}

std::vector<std::string> inherited_environment() {
    std::vector<std::string> variables;
    for (char** at = environ; at != nullptr && *at != nullptr; ++at) variables.emplace_back(*at);
    return variables;
}

fs::path absolute_or_given(const fs::path& path) {
    if (path.empty()) return path;
    std::error_code error;
    fs::path made = fs::absolute(path, error);
    return error ? path : made;
}

}  // namespace harvel::platform

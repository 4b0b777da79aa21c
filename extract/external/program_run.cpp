#include "extract/external/program_run.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>

#include "i18n/owned_fd.h"
#include "platform/programs/child_group.h"

extern char** environ;

namespace harvel::extract {
namespace fs = std::filesystem;

namespace {

constexpr auto cancel_poll = std::chrono::milliseconds(100);

// A program that ended before reading the answer must not end us with
// SIGPIPE.
void hand_answer(int input, const std::string& answer) {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    const std::string line = answer + "\n";
    const ssize_t ignored = ::write(input, line.data(), line.size());
    (void)ignored;
    const timespec now{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &now) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool cancelled(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(); }

}  // namespace

std::vector<std::string> inherited_environment() {
    std::vector<std::string> variables;
    for (char** at = environ; at != nullptr && *at != nullptr; ++at) variables.emplace_back(*at);
    return variables;
}

fs::path absolute_or_given(const fs::path& path) {
    std::error_code error;
    fs::path made = fs::absolute(path, error);
    return error ? path : made;
}

std::expected<ProgramEnd, ExtractError> run_to_end(ProgramRun run) {
    const bool answering = run.answer.has_value();
    platform::GroupedStart start{std::move(run.arguments), std::move(run.environment), run.folder, answering,
                                 true};
    auto child = platform::ChildGroup::start(start);
    if (!child) return std::unexpected(ExtractError{ExtractError::Io{child.error()}});
    if (answering) {
        i18n::OwnedFd input(child->take_input());
        hand_answer(input.get(), *run.answer);
    }
    i18n::OwnedFd output(child->take_output());
    i18n::OwnedFd errors(child->take_errors());
    ProgramEnd end;
    std::array<pollfd, 2> ends{pollfd{output.get(), POLLIN, 0}, pollfd{errors.get(), POLLIN, 0}};
    std::array<std::string*, 2> into{&end.output, &end.errors};
    int open_ends = 2;
    while (open_ends > 0) {
        if (cancelled(run.cancel)) {
            child->kill();
            return std::unexpected(ExtractError{ExtractError::Cancelled{}});
        }
        const int ready = ::poll(ends.data(), ends.size(), static_cast<int>(cancel_poll.count()));
        if (ready < 0 && errno != EINTR) return std::unexpected(ExtractError::io(errno));
        for (std::size_t i = 0; i < ends.size(); ++i) {
            if (ends[i].fd < 0 || (ends[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            char block[16384];
            const ssize_t got = ::read(ends[i].fd, block, sizeof block);
            if (got > 0) {
                into[i]->append(block, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ends[i].fd = -1;
                --open_ends;
            }
        }
    }
    for (;;) {
        if (auto code = child->wait_for_exit(cancel_poll)) {
            end.exit_code = *code;
            return end;
        }
        if (cancelled(run.cancel)) {
            child->kill();
            return std::unexpected(ExtractError{ExtractError::Cancelled{}});
        }
    }
}

}  // namespace harvel::extract

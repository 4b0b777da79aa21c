// posix_spawn with both output pipes read through poll while the child
// runs; the pipes are close-on-exec in this process, so no other child
// started meanwhile keeps them open.

#include "platform/programs/wait_for_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/app_log.h"
#include "platform/programs/spawn_setup.h"

extern char** environ;

namespace harvel::platform {
namespace {

using Clock = std::chrono::steady_clock;

std::string errno_message(int code) { return std::error_code(code, std::system_category()).message(); }

std::string limit_text(std::chrono::milliseconds limit) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + "s";
}

struct Pipe {
    int read_end = -1;
    int write_end = -1;
    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read_end = ends[0];
            write_end = ends[1];
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        close_read();
        close_write();
    }
    bool made() const { return read_end >= 0; }
    void close_read() {
        if (read_end >= 0) ::close(read_end);
        read_end = -1;
    }
    void close_write() {
        if (write_end >= 0) ::close(write_end);
        write_end = -1;
    }
};

// Reads what is there now; false once the pipe reached its end.
bool read_available(Pipe& pipe, std::string& into) {
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t got = ::read(pipe.read_end, buffer.data(), buffer.size());
        if (got > 0) {
            into.append(buffer.data(), static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        pipe.close_read();
        return false;
    }
}

// Waits up to `wait` for output and takes it.
void drain(std::array<Pipe*, 2> pipes, std::array<std::string*, 2> texts, int wait_ms) {
    std::vector<pollfd> fds;
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < pipes.size(); ++i) {
        if (pipes[i]->read_end < 0) continue;
        fds.push_back({.fd = pipes[i]->read_end, .events = POLLIN, .revents = 0});
        which.push_back(i);
    }
    if (fds.empty()) {
        if (wait_ms > 0) ::poll(nullptr, 0, wait_ms);
        return;
    }
    if (::poll(fds.data(), fds.size(), wait_ms) <= 0) return;
    for (std::size_t k = 0; k < fds.size(); ++k) {
        if (fds[k].revents != 0) read_available(*pipes[which[k]], *texts[which[k]]);
    }
}

}  // namespace

std::string joined_words(std::string_view text) {
    std::string words;
    std::size_t at = 0;
    constexpr std::string_view blanks = " \t\r\n\v\f";
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(blanks, at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(text.find_first_of(blanks, start), text.size());
        if (!words.empty()) words += ' ';
        words.append(text.substr(start, end - start));
        at = end;
    }
    return words;
}

std::expected<std::string, std::string> wait_for_program(const std::filesystem::path& program,
                                                         std::string_view argument,
                                                         std::chrono::milliseconds limit) {
    const std::string name = program.string();
    if (name.empty()) return std::unexpected(std::string("no program named"));
    Pipe out;
    Pipe err;
    if (!out.made() || !err.made()) return std::unexpected(name + ": " + errno_message(errno));

    SpawnSetup setup;
    int r = posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (r == 0) r = posix_spawn_file_actions_adddup2(&setup.actions, out.write_end, STDOUT_FILENO);
    if (r == 0) r = posix_spawn_file_actions_adddup2(&setup.actions, err.write_end, STDERR_FILENO);
    if (r == 0) r = reset_child_signals(setup.attributes);
    if (r != 0) return std::unexpected(name + ": " + errno_message(r));

    std::string first(argument);
    std::array<char*, 3> argv{const_cast<char*>(name.c_str()), const_cast<char*>(first.c_str()), nullptr};
    pid_t child = -1;
    r = posix_spawn(&child, name.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    out.close_write();
    err.close_write();
    if (r != 0) return std::unexpected(name + ": " + errno_message(r));
    for (const int fd : {out.read_end, err.read_end}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

    std::string out_text;
    std::string err_text;
    const auto started = Clock::now();
    std::optional<int> code;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            break;
        }
        if (ended < 0 && errno != EINTR) {
            app_log_warning("a program couldn't be waited for: " + errno_message(errno));
        }
        if (Clock::now() - started >= limit) {
            app_log_warning("a program still running after " + limit_text(limit) + " was ended");
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        drain({&out, &err}, {&out_text, &err_text}, 20);
    }
    // What the child wrote before it ended is still in the pipes; a
    // descendant that kept them open gets no longer than a moment.
    for (int round = 0; round < 50 && (out.read_end >= 0 || err.read_end >= 0); ++round) {
        drain({&out, &err}, {&out_text, &err_text}, 20);
    }

    std::string all = out_text;
    if (!err_text.empty()) all += "\n" + err_text;
    const std::string output = joined_words(all);
    const std::string head = name + " " + first;
    if (!code) return std::unexpected(head + ": no answer in " + limit_text(limit));
    if (*code != 0) return std::unexpected(head + ": " + std::to_string(*code) + ": " + output);
    return output;
}

}  // namespace harvel::platform

// Two forks: the guard, which leads the group and watches the lifeline, and
// the program under it. Both run in a copy of a threaded process, so they
// call only async-signal-safe functions; everything they need (argument
// and environment vectors, descriptors) is made before the first fork.

#include "platform/programs/child_group.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <utility>

#include "platform/programs/spawn_setup.h"

namespace harvel::platform {
namespace {

// Where the guard keeps its descriptors: the program's three, then the
// lifeline, the status pipe and the start report, nothing else.
constexpr int lifeline_fd = 3;
constexpr int status_fd = 4;
constexpr int report_fd = 5;
constexpr int kept_fds = 6;

struct Pipe {
    int read = -1;
    int write = -1;
};

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Everything the two forks read, ready before the first.
struct Launch {
    std::vector<char*> argv;
    std::vector<char*> envp;
    const char* folder = nullptr;
    pid_t parent = -1;
    bool own_session = false;
    // The guard's descriptors 0 to 5, in that order.
    std::array<int, kept_fds> ends{};
};

[[noreturn]] void report_and_exit(int error) {
    const ssize_t ignored = ::write(report_fd, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

void close_from(int first) {
    if (::close_range(static_cast<unsigned>(first), ~0U, 0) == 0) return;
    const long most = ::sysconf(_SC_OPEN_MAX);
    for (long fd = first; fd < (most > 0 ? most : 1024); ++fd) ::close(static_cast<int>(fd));
}

void default_signals() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (const int signal : child_default_signals) ::sigaction(signal, &standard, nullptr);
}

[[noreturn]] void run_program(const Launch& launch, pid_t guard) {
    ::close(lifeline_fd);
    ::close(status_fd);
    ::fcntl(report_fd, F_SETFD, FD_CLOEXEC);
    // The guard is a single thread, so its death is this signal's moment.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != guard) ::_exit(127);
    default_signals();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (launch.folder != nullptr && ::chdir(launch.folder) != 0) report_and_exit(errno);
    ::execve(launch.argv[0], launch.argv.data(), launch.envp.data());
    report_and_exit(errno);
}

void note_child(int) {}

[[noreturn]] void run_guard(const Launch& launch) {
    // A new session is a new group too, led by the guard.
    if (launch.own_session) ::setsid();
    else ::setpgid(0, 0);
    // Started by a parent that already ended: nobody would ever kill us.
    if (::getppid() != launch.parent) ::_exit(127);
    std::array<int, kept_fds> parked{};
    for (int i = 0; i < kept_fds; ++i) {
        parked[i] = ::fcntl(launch.ends[i], F_DUPFD, kept_fds);
        if (parked[i] < 0) ::_exit(127);
    }
    for (int i = 0; i < kept_fds; ++i) {
        if (::dup2(parked[i], i) < 0) ::_exit(127);
    }
    close_from(kept_fds);

    default_signals();
    sigset_t child_signal;
    sigemptyset(&child_signal);
    sigaddset(&child_signal, SIGCHLD);
    sigset_t watching;
    ::sigprocmask(SIG_BLOCK, &child_signal, &watching);
    sigdelset(&watching, SIGCHLD);
    struct sigaction wake {};
    wake.sa_handler = note_child;
    sigemptyset(&wake.sa_mask);
    wake.sa_flags = SA_NOCLDSTOP;
    ::sigaction(SIGCHLD, &wake, nullptr);

    const pid_t guard = ::getpid();
    const pid_t program = ::fork();
    if (program < 0) report_and_exit(errno);
    if (program == 0) run_program(launch, guard);
    // Only the program may hold its pipes, so that their readers see the end
    // when it and its own children are gone.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO, report_fd}) ::close(fd);

    bool running = true;
    for (;;) {
        if (running) {
            int status = 0;
            if (::waitpid(program, &status, WNOHANG) == program) {
                const ssize_t ignored = ::write(status_fd, &status, sizeof status);
                (void)ignored;
                ::close(status_fd);
                running = false;
            }
        }
        // Nothing is ever written to the lifeline: it wakes us only by closing.
        pollfd lifeline{lifeline_fd, POLLIN, 0};
        if (::ppoll(&lifeline, 1, nullptr, &watching) > 0) {
            ::kill(0, SIGKILL);
            ::_exit(137);
        }
    }
}

std::error_code last_error() { return {errno, std::system_category()}; }

}  // namespace

int exit_code_of(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return -1;
}

std::expected<ChildGroup, std::error_code> ChildGroup::start(const GroupedStart& start) {
    if (start.arguments.empty() || start.arguments.front().empty())
        return std::unexpected(std::make_error_code(std::errc::invalid_argument));
    Launch launch;
    for (const std::string& argument : start.arguments) launch.argv.push_back(const_cast<char*>(argument.c_str()));
    launch.argv.push_back(nullptr);
    for (const std::string& variable : start.environment) launch.envp.push_back(const_cast<char*>(variable.c_str()));
    launch.envp.push_back(nullptr);
    if (start.working_folder) launch.folder = start.working_folder->c_str();
    launch.parent = ::getpid();
    launch.own_session = start.own_session;

    int null_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::array<Pipe, 6> pipes{};  // output, errors, lifeline, status, report, input
    auto close_all = [&] {
        close_fd(null_input);
        for (Pipe& pipe : pipes) {
            close_fd(pipe.read);
            close_fd(pipe.write);
        }
    };
    if (null_input < 0) return std::unexpected(last_error());
    for (Pipe& pipe : pipes) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            const auto error = last_error();
            close_all();
            return std::unexpected(error);
        }
        pipe = {ends[0], ends[1]};
    }
    auto& [output, errors, lifeline, status, report, input] = pipes;
    if (!start.input_pipe) {
        close_fd(input.read);
        close_fd(input.write);
    }
    launch.ends = {start.input_pipe ? input.read : null_input, output.write, errors.write, lifeline.read,
                   status.write, report.write};

    const pid_t guard = ::fork();
    if (guard < 0) {
        const auto error = last_error();
        close_all();
        return std::unexpected(error);
    }
    if (guard == 0) run_guard(launch);

    close_fd(null_input);
    close_fd(input.read);
    close_fd(output.write);
    close_fd(errors.write);
    close_fd(lifeline.read);
    close_fd(status.write);
    close_fd(report.write);
    // Set on both sides, so the group exists whichever runs first. A guard
    // that leads a session of its own makes its group itself, which a
    // group set from here first would forbid; the start report below only
    // comes after it has.
    if (!start.own_session) ::setpgid(guard, guard);
    ChildGroup child(guard, std::exchange(output.read, -1), std::exchange(errors.read, -1),
                     std::exchange(status.read, -1), std::exchange(lifeline.write, -1),
                     std::exchange(input.write, -1));

    // The report closes at the program's exec; an error number before that
    // says why it never ran.
    int failure = 0;
    std::size_t got = 0;
    for (;;) {
        const ssize_t n = ::read(report.read, reinterpret_cast<char*>(&failure) + got, sizeof failure - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        if (got == sizeof failure) break;
    }
    close_fd(report.read);
    if (got == sizeof failure) return std::unexpected(std::error_code(failure, std::system_category()));
    return child;
}

ChildGroup::ChildGroup(ChildGroup&& other) noexcept
    : guard_(std::exchange(other.guard_, -1)),
      output_(std::exchange(other.output_, -1)),
      errors_(std::exchange(other.errors_, -1)),
      status_(std::exchange(other.status_, -1)),
      lifeline_(std::exchange(other.lifeline_, -1)),
      input_(std::exchange(other.input_, -1)),
      exit_(std::exchange(other.exit_, std::nullopt)) {}

ChildGroup& ChildGroup::operator=(ChildGroup&& other) noexcept {
    if (this != &other) {
        release();
        guard_ = std::exchange(other.guard_, -1);
        output_ = std::exchange(other.output_, -1);
        errors_ = std::exchange(other.errors_, -1);
        status_ = std::exchange(other.status_, -1);
        lifeline_ = std::exchange(other.lifeline_, -1);
        input_ = std::exchange(other.input_, -1);
        exit_ = std::exchange(other.exit_, std::nullopt);
    }
    return *this;
}

ChildGroup::~ChildGroup() { release(); }

void ChildGroup::release() {
    if (guard_ > 0) {
        ::kill(-guard_, SIGKILL);
        close_fd(lifeline_);
        int ignored = 0;
        while (::waitpid(guard_, &ignored, 0) < 0 && errno == EINTR) {
        }
        guard_ = -1;
    }
    close_fd(lifeline_);
    close_fd(output_);
    close_fd(errors_);
    close_fd(status_);
    close_fd(input_);
}

int ChildGroup::take_output() { return std::exchange(output_, -1); }
int ChildGroup::take_errors() { return std::exchange(errors_, -1); }
int ChildGroup::take_input() { return std::exchange(input_, -1); }

std::optional<int> ChildGroup::wait_for_exit(std::chrono::milliseconds limit) {
    if (exit_ || status_ < 0) return exit_;
    const int timeout = limit.count() < 0 ? -1 : static_cast<int>(std::min<long long>(limit.count(), INT_MAX));
    pollfd ready{status_, POLLIN, 0};
    int n = 0;
    while ((n = ::poll(&ready, 1, timeout)) < 0 && errno == EINTR) {
    }
    if (n <= 0) return std::nullopt;
    int status = 0;
    ssize_t got = 0;
    while ((got = ::read(status_, &status, sizeof status)) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof status)) {
        exit_ = exit_code_of(status);
    } else {
        // The guard ended before the program did: it was killed with its
        // group. Its own end is the answer; it stays unreaped until drop.
        siginfo_t ended{};
        while (::waitid(P_PID, static_cast<id_t>(guard_), &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
        exit_ = ended.si_code == CLD_EXITED ? ended.si_status : 128 + ended.si_status;
    }
    close_fd(status_);
    return exit_;
}

void ChildGroup::kill() {
    if (guard_ > 0) ::kill(-guard_, SIGKILL);
}

}  // namespace harvel::platform

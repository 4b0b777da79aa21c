// The child made a session leader, so the pty's far side it opens becomes
// its controlling terminal; reads end at EIO, when its last holder closes.

#include "testing/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace harvel::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as no limit at all, which would turn a
// deadline just missed into an endless wait.
std::chrono::milliseconds left_until(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? left : std::chrono::milliseconds(0);
}

// The shell's convention: a program ended by SIGINT (2) gives 130, one that called exit(3) gives
// 3.
int exit_code(int status) {
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace

std::expected<PtyProcess, std::string> PtyProcess::spawn(std::vector<std::string> arguments) {
    // O_NOCTTY keeps the test from gaining this terminal as its own; O_CLOEXEC keeps our side out
    // of programs started later.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return std::unexpected(std::string("posix_openpt: ") + std::strerror(errno));
    char far_side[128];
    if (grantpt(terminal) != 0 || unlockpt(terminal) != 0 ||
        ptsname_r(terminal, far_side, sizeof far_side) != 0) {
        // The text is taken before close, which may change errno.
        const std::string problem = std::strerror(errno);
        ::close(terminal);
        return std::unexpected("pseudo-terminal: " + problem);
    }
    // Built before the fork, since growing a vector allocates and the child may not. The pointers
    // lead into `arguments`, which must stay unchanged until the exec.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        const std::string problem = std::strerror(errno);
        ::close(terminal);
        return std::unexpected("fork: " + problem);
    }
    if (pid == 0) {
        // Only async-signal-safe calls until the exec: the test is threaded.
        // A session leader without a terminal gets the first one it opens.
        ::setsid();
        // Ignored signals stay ignored across an exec, so without this a test run that ignores
        // SIGINT would pass on a program deaf to Ctrl+C.
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            ::signal(signal_number, SIG_DFL);
        }
        const int slave = ::open(far_side, O_RDWR);
        // The child cannot report an error in words, so 126 (no terminal) and 127 (no exec) reach
        // the test as exit codes from wait_for_exit.
        if (slave < 0) ::_exit(126);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        // If the test ran with a standard descriptor closed, the open may have returned 0, 1 or 2,
        // which must stay open.
        if (slave > 2) ::close(slave);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    return PtyProcess(pid, terminal);
}

PtyProcess::PtyProcess(PtyProcess&& other) noexcept
    : pid_(other.pid_),
      terminal_(other.terminal_),
      output_(std::move(other.output_)),
      taken_(other.taken_) {
    // The emptied object must neither kill the child nor close the terminal when it is destroyed.
    other.pid_ = -1;
    other.terminal_ = -1;
}

PtyProcess::~PtyProcess() {
    // The guard matters: kill with -1 would signal every process we may signal. wait_for_exit sets
    // -1 once it has reaped the child.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (terminal_ >= 0) ::close(terminal_);
}

bool PtyProcess::type(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(terminal_, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// True means only that reading may go on: a timeout or an interrupted call gives true with nothing
// added, so callers keep their own deadline.
bool PtyProcess::read_some(std::chrono::milliseconds limit) {
    pollfd ready{.fd = terminal_, .events = POLLIN, .revents = 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(limit.count()));
    if (polled < 0) return errno == EINTR;
    if (polled == 0) return true;
    char block[4096];
    const ssize_t got = ::read(terminal_, block, sizeof block);
    // EIO: every holder of the far side has closed it.
    if (got <= 0) return got < 0 && errno == EINTR;
    output_.append(block, static_cast<std::size_t>(got));
    return true;
}

bool PtyProcess::read_until(std::string_view text, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        // Searches all untaken output again after each read, so a text split over two reads is
        // found. The buffer is looked at before the clock, so what is already there matches even
        // with a limit of zero.
        const std::size_t found = output_.find(text, taken_);
        if (found != std::string::npos) {
            taken_ = found + text.size();
            return true;
        }
        if (Clock::now() >= deadline || !read_some(left_until(deadline))) return false;
    }
}

std::optional<int> PtyProcess::wait_for_exit(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // Drains first: a program blocked writing to a full terminal would never exit.
    while (Clock::now() < deadline && read_some(left_until(deadline))) {
    }
    while (pid_ > 0) {
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            pid_ = -1;
            return exit_code(status);
        }
        // Checked after waitpid, so a program that has ended still gives its code when another
        // holder of the terminal used up the limit.
        if (Clock::now() >= deadline) return std::nullopt;
        ::usleep(10'000);
    }
    return std::nullopt;
}

}  // namespace harvel::testing

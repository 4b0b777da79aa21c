// Spawning with posix_spawn while the launcher ignores Ctrl+C and the child
// gets the default handling back, then waiting for its exit code or signal.

#include "launcher/run_app.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <vector>

extern char** environ;

namespace harvel::launcher {
namespace {

constexpr int signal_exit_base = 128;

// What a user or a supervisor sends to stop the command.
constexpr std::array<int, 3> stop_signals = {SIGINT, SIGTERM, SIGHUP};

// The child for the signal handler: a pidfd stays with that process, so a
// signal after its end reaches no other that took its number. -1 until
// the child runs.
std::atomic<int> child_pidfd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void pass_on(int signal_number, siginfo_t* info, void*) {
    // A terminal's Ctrl+C or hang-up signals the whole foreground group,
    // the child included: only what another process sent is passed on.
    if (info->si_code != SI_USER && info->si_code != SI_QUEUE) return;
    const int saved_errno = errno;
    const int pidfd = child_pidfd.load();
    if (pidfd >= 0) syscall(SYS_pidfd_send_signal, pidfd, signal_number, nullptr, 0u);
    errno = saved_errno;
}

bool is_ignored(int signal_number) {
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

// The stop signals the launcher passes on, and SIGQUIT ignored: the
// terminal sends that to both, and the child alone decides. A SIGHUP
// ignored when the launcher started (nohup) stays ignored, in the child too.
void take_signals(sigset_t& child_defaults) {
    sigemptyset(&child_defaults);
    signal(SIGQUIT, SIG_IGN);
    sigaddset(&child_defaults, SIGQUIT);
    struct sigaction passing {};
    passing.sa_sigaction = pass_on;
    passing.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&passing.sa_mask);
    for (const int signal_number : stop_signals) {
        if (signal_number == SIGHUP && is_ignored(SIGHUP)) continue;
        sigaction(signal_number, &passing, nullptr);
        sigaddset(&child_defaults, signal_number);
    }
}

class SpawnAttributes {
public:
    explicit SpawnAttributes(const sigset_t& defaults) {
        posix_spawnattr_init(&attributes_);
        sigset_t no_mask;
        sigemptyset(&no_mask);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setsigmask(&attributes_, &no_mask);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }

    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

std::expected<int, int> wait_for(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return std::unexpected(errno);
    }
    if (WIFSIGNALED(status)) return signal_exit_base + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace

std::expected<int, int> run_app_cli(const std::filesystem::path& program,
                                    std::span<const std::string> args) {
    std::vector<std::string> texts;
    texts.reserve(args.size() + 2);
    texts.push_back(program.native());
    texts.push_back("--cli=" + std::to_string(getpid()));
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    // Held back until the child can be named: a stop signal before that
    // waits instead of ending the launcher and leaving the child without
    // the one who waits for it.
    sigset_t held;
    sigemptyset(&held);
    for (const int signal_number : stop_signals) sigaddset(&held, signal_number);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &held, &before);
    sigset_t child_defaults;
    take_signals(child_defaults);
    const SpawnAttributes attributes(child_defaults);
    pid_t child = 0;
    const int failure =
        posix_spawn(&child, program.c_str(), nullptr, attributes.get(), argv.data(), environ);
    if (failure == 0) {
        child_pidfd.store(static_cast<int>(syscall(SYS_pidfd_open, child, 0u)));
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (failure != 0) return std::unexpected(failure);
    return wait_for(child);
}

}  // namespace harvel::launcher

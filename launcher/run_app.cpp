// Spawning with posix_spawn while the launcher ignores Ctrl+C and the child
// gets the default handling back, then waiting for its exit code or signal.

#include "launcher/run_app.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace harvel::launcher {
namespace {

constexpr int signal_exit_base = 128;

class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&attributes_);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGQUIT);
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

    // Ignored before the start, so no Ctrl+C can end the launcher and leave
    // the child without its console's owner; the child gets the defaults
    // back through the spawn attributes.
    signal(SIGINT, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    const SpawnAttributes attributes;
    pid_t child = 0;
    const int failure =
        posix_spawn(&child, program.c_str(), nullptr, attributes.get(), argv.data(), environ);
    if (failure != 0) return std::unexpected(failure);
    return wait_for(child);
}

}  // namespace harvel::launcher

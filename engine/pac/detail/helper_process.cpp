// posix_spawn with the pair's end moved to descriptor 3, an empty
// environment and signals at their defaults; a process-wide list of the
// running helpers for the exit hook; waiting without reaping first, so a
// kill never reaches a process id the system has handed on.

#include "engine/pac/detail/helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "engine/pac/pac_helper_protocol.h"

namespace harvel::engine::detail {
namespace {

// Far above the descriptors posix_spawn moves.
constexpr int spare_fd_floor = 10;

std::mutex running_mutex;
std::set<HelperProcess*>& running() {
    static auto* helpers = new std::set<HelperProcess*>();  // never destroyed: used at exit
    return *helpers;
}

std::string system_text(const char* what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

// Spawn attributes: its own process group, no blocked signals, SIGPIPE and
// the stop signals at their defaults whatever this process set.
struct SpawnAttributes {
    posix_spawnattr_t value{};
    SpawnAttributes() {
        posix_spawnattr_init(&value);
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
        posix_spawnattr_setsigmask(&value, &none);
        posix_spawnattr_setsigdefault(&value, &defaults);
        posix_spawnattr_setpgroup(&value, 0);
        posix_spawnattr_setflags(&value, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                             POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&value); }
};

}  // namespace

std::filesystem::path helper_program() {
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    // Never a name the working folder would resolve.
    if (failed || !self.is_absolute()) return {};
    return self.parent_path() / pac_helper::program_name;
}

std::expected<std::unique_ptr<HelperProcess>, std::string> HelperProcess::start() {
    const std::string program = helper_program().string();
    if (program.empty()) return std::unexpected(std::string("this program's own path is unknown"));
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return std::unexpected(system_text("socketpair", errno));
    int child_end = pair[1];
    // dup2 onto itself would keep close-on-exec; the end is moved first.
    if (child_end == pac_helper::helper_fd) {
        child_end = ::fcntl(pair[1], F_DUPFD_CLOEXEC, spare_fd_floor);
        ::close(pair[1]);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, child_end, pac_helper::helper_fd);
    const SpawnAttributes attributes;
    const std::string parent = std::to_string(::getpid());
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(parent.c_str()),
                          nullptr};
    char* const environment[] = {nullptr};
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes.value, argv, environment);
    posix_spawn_file_actions_destroy(&actions);
    ::close(child_end);
    if (spawned != 0) {
        ::close(pair[0]);
        return std::unexpected(system_text(program.c_str(), spawned));
    }
    std::unique_ptr<HelperProcess> helper(new HelperProcess(pid, pair[0]));
    const std::lock_guard lock(running_mutex);
    running().insert(helper.get());
    return helper;
}

HelperProcess::~HelperProcess() {
    {
        const std::lock_guard lock(running_mutex);
        running().erase(this);
    }
    kill();
    wait();
    ::close(fd_);
}

void HelperProcess::kill() {
    const std::lock_guard lock(mutex_);
    if (!reaped_) ::kill(pid_, SIGKILL);
}

int HelperProcess::wait() {
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    const std::lock_guard lock(mutex_);
    if (!reaped_) {
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
    return status_;
}

void kill_all_helpers() {
    const std::lock_guard lock(running_mutex);
    for (HelperProcess* helper : running()) helper->kill();
}

}  // namespace harvel::engine::detail

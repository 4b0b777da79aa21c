// Starting the monitor copy of the program and waiting until it listens.
// It may attach to this process for a dump, which Yama's ptrace_scope 1
// allows only to a process named with PR_SET_PTRACER.

#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "crash/monitor_client.h"
#include "crash/socket_name.h"
#include "logging/logger.h"

// Handed to `posix_spawn`, so the monitor starts with the same environment as this process.
extern char** environ;

namespace harvel::crash {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view client_target = "qrv_crash::client";
// Counted from the call of `await_crash_monitor`, not from the spawn.
constexpr auto listen_deadline = 5s;
// The monitor listens some 30 ms after it is started: a fine retry, a
// connect to a local socket being cheap.
constexpr auto connect_retry = 2ms;

// Returns as soon as the process exists, without waiting for it to listen. The command line reads
// like `harvel --crash-monitor SOCKET --data FOLDER --parent 4321`, the last being our own pid.
// The returned pid is a child that still has to be reaped.
std::expected<pid_t, std::string> spawn_monitor(const std::filesystem::path& program,
                                                const std::filesystem::path& socket,
                                                const std::filesystem::path& data_folder) {
    std::vector<std::string> arguments = {
        program.string(),     "--crash-monitor", socket.string(),           "--data",
        data_folder.string(), "--parent",        std::to_string(::getpid())};
    std::vector<char*> argv;
    // The pointers borrow the strings' own buffers, so `arguments` must stay alive and unchanged
    // until the spawn returns.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    // The error number is the return value here; `errno` isn't the place to look.
    const int error =
        ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) return std::unexpected(std::string(std::strerror(error)));
    // Refused without Yama, where no such permission is needed.
    ::prctl(PR_SET_PTRACER, static_cast<unsigned long>(child), 0, 0, 0);
    return child;
}

// Doesn't block. A true answer has also reaped the child, so its pid must not be signalled or
// waited for afterwards.
bool has_exited(pid_t child) {
    int status = 0;
    return ::waitpid(child, &status, WNOHANG) == child;
}

}  // namespace

// On success the caller owns the descriptor. On failure nothing stays open.
std::expected<int, std::string> connect_monitor_socket(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // The terminating zero has to fit too: with the 108 bytes Linux gives `sun_path`, 107 is the
    // longest path accepted.
    if (text.size() >= sizeof address.sun_path)
        return std::unexpected(std::string("specified path is too long"));
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The text is taken before `close`, which may overwrite `errno`.
        const std::string error = std::strerror(errno);
        ::close(fd);
        return std::unexpected(error);
    }
    return fd;
}


std::optional<SpawnedMonitor> spawn_crash_monitor(const std::filesystem::path& program,
                                                  const std::filesystem::path& data_folder) {
    const auto log = logging::logger(client_target);
    const auto place = choose_crash_socket(static_cast<std::uint32_t>(::getpid()), data_folder);
    if (!place) {
        log->warn("crash monitor didn't start: {}", place.error());
        return std::nullopt;
    }
    // A place passed over is only worth a warning: another one was found.
    for (const auto& reason : place->passed_over) log->warn("crash monitor: {}: its socket goes elsewhere", reason);
    set_chosen_crash_socket(*place);
    const auto child = spawn_monitor(program, place->socket, data_folder);
    if (!child) {
        log->warn("crash monitor didn't start: {}", child.error());
        return std::nullopt;
    }
    return SpawnedMonitor{.child = *child, .socket = place->socket};
}

// Blocks the calling thread for about five seconds at worst. A null result means the child is gone
// and reaped, so the caller has nothing to clean up.
std::shared_ptr<MonitorClient> await_crash_monitor(const SpawnedMonitor& spawned) {
    const auto log = logging::logger(client_target);
    const auto deadline = std::chrono::steady_clock::now() + listen_deadline;
    while (true) {
        const auto connected = connect_monitor_socket(spawned.socket);
        if (connected) {
            log->info("crash monitor {} listening", spawned.child);
            return std::make_shared<MonitorClient>(*connected, spawned.child);
        }
        // Tested only after a failed connect, so at least one attempt is made however late the
        // thread runs. A monitor that is alive but silent is killed, then reaped so it leaves no
        // zombie.
        if (std::chrono::steady_clock::now() >= deadline) {
            log->warn("crash monitor didn't answer: {}", connected.error());
            ::kill(spawned.child, SIGKILL);
            int status = 0;
            ::waitpid(spawned.child, &status, 0);
            return nullptr;
        }
        // Ends the wait early when the child has died, instead of retrying until the deadline.
        if (has_exited(spawned.child)) {
            log->warn("crash monitor exited before it listened");
            return nullptr;
        }
        std::this_thread::sleep_for(connect_retry);
    }
}

}  // namespace harvel::crash

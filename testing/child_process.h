#pragma once
// Test peers that run as programs of their own (nginx, tinyproxy,
// microsocks): started with posix_spawn and an argument vector, their
// output in a log file, stopped (and reaped) when the handle goes.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::testing {

class ChildProcess {
  public:
    // `arguments[0]` is the program's path. Standard input is /dev/null;
    // standard output and error go to `log`. The stop signals start at their
    // defaults.
    static std::expected<ChildProcess, std::string> spawn(std::vector<std::string> arguments,
                                                          const std::filesystem::path& log);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    bool running();
    // The child itself holds a socket listening on `port`.
    bool listens_on(std::uint16_t port) const;
    // SIGTERM, then SIGKILL when it is still there after a few seconds.
    void stop();
    // SIGKILL at once, the end a crash or a power cut gives, and reaped.
    void kill();
    // Sends `signal` (e.g. SIGINT, a user's Ctrl+C) and leaves the child
    // running; false when it has already been reaped.
    bool send_signal(int signal);
    // The exit code once the child has ended (128 + the signal when a signal
    // ended it); none while it still runs after `limit`, or when running()
    // already reaped it.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit);

  private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    pid_t pid_ = -1;
};

// The program's path in the system folders or on PATH; nothing when absent.
std::optional<std::filesystem::path> find_program(std::string_view name);

// A loopback port that was free a moment ago: a peer started on it may
// still lose it to another process, so starters retry.
std::uint16_t free_loopback_port();

// `count` loopback ports free a moment ago, all different from each other.
std::vector<std::uint16_t> free_loopback_ports(std::size_t count);

// Whether a connection to 127.0.0.1:`port` succeeds now.
bool accepts(std::uint16_t port);

// Until a connection to 127.0.0.1:`port` succeeds, the child exits, or
// `limit` passes.
bool wait_until_accepting(std::uint16_t port, ChildProcess& child,
                          std::chrono::milliseconds limit = std::chrono::seconds(20));

// Starts `program` with `arguments_for(port)` on fresh free ports until one
// accepts (a port picked as free may be taken before the peer binds it);
// `port` is the one that did. The output goes to `log`.
template <typename Arguments>
std::expected<std::unique_ptr<ChildProcess>, std::string> start_on_free_port(
    std::string_view program, const std::filesystem::path& log, std::uint16_t& port,
    Arguments arguments_for) {
    constexpr int attempts = 4;
    const auto path = find_program(program);
    if (!path) return std::unexpected(std::string(program) + " is not installed");
    for (int attempt = 0; attempt < attempts; ++attempt) {
        port = free_loopback_port();
        std::vector<std::string> arguments = arguments_for(port);
        arguments.insert(arguments.begin(), path->string());
        auto child = ChildProcess::spawn(std::move(arguments), log);
        if (!child) return std::unexpected(child.error());
        auto process = std::make_unique<ChildProcess>(std::move(*child));
        // What accepts may be another process that took the port first;
        // the child then fails to bind it and ends.
        if (wait_until_accepting(port, *process) && process->listens_on(port)) return process;
    }
    return std::unexpected(std::string(program) + " did not start");
}

}  // namespace harvel::testing

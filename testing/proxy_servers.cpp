#include "testing/proxy_servers.h"

#include <vector>

namespace harvel::testing {
namespace {

// A port picked as free may be taken before the proxy binds it.
constexpr int start_attempts = 4;

// Starts `arguments_for(port)` on fresh ports until one accepts.
template <typename Arguments>
std::expected<std::unique_ptr<ChildProcess>, std::string> start_on_free_port(
    const char* program, const TempFolder& folder, std::uint16_t& port,
    Arguments arguments_for) {
    const auto path = find_program(program);
    if (!path) return std::unexpected(std::string(program) + " is not installed");
    const auto log = folder.path() / "output.log";
    for (int attempt = 0; attempt < start_attempts; ++attempt) {
        port = free_loopback_port();
        std::vector<std::string> arguments = arguments_for(port);
        arguments.insert(arguments.begin(), path->string());
        auto child = ChildProcess::spawn(std::move(arguments), log);
        if (!child) return std::unexpected(child.error());
        auto process = std::make_unique<ChildProcess>(std::move(*child));
        if (wait_until_accepting(port, *process)) return process;
    }
    return std::unexpected(std::string(program) + " did not start: " + read_file(log));
}

}  // namespace

std::expected<std::unique_ptr<TinyProxy>, std::string> TinyProxy::start() {
    std::unique_ptr<TinyProxy> proxy(new TinyProxy());
    const auto& base = proxy->folder_.path();
    auto process = start_on_free_port("tinyproxy", proxy->folder_, proxy->port_, [&](std::uint16_t port) {
        // No ConnectPort line: CONNECT may reach any port (the test servers'
        // are random).
        proxy->folder_.write("tinyproxy.conf",
                             "Port " + std::to_string(port) +
                                 "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 600\nMaxClients 100\n"
                                 "LogLevel Info\nPidFile \"" + (base / "tinyproxy.pid").string() +
                                 "\"\nLogFile \"" + (base / "tinyproxy.log").string() + "\"\n");
        return std::vector<std::string>{"-d", "-c", (base / "tinyproxy.conf").string()};
    });
    if (!process) return std::unexpected(process.error());
    proxy->process_ = std::move(*process);
    return proxy;
}

std::string TinyProxy::address() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::expected<std::unique_ptr<MicroSocks>, std::string> MicroSocks::start(std::string user,
                                                                          std::string password) {
    std::unique_ptr<MicroSocks> proxy(new MicroSocks());
    // microsocks takes its login on the command line only. That is
    // acceptable for this test-only peer: it listens on loopback and its
    // password guards nothing.
    auto process = start_on_free_port("microsocks", proxy->folder_, proxy->port_, [&](std::uint16_t port) {
        return std::vector<std::string>{"-i", "127.0.0.1", "-p", std::to_string(port),
                                        "-u", user,        "-P", password};
    });
    if (!process) return std::unexpected(process.error());
    proxy->process_ = std::move(*process);
    return proxy;
}

std::string MicroSocks::address(const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_);
}

}  // namespace harvel::testing

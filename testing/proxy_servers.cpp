// Each proxy started on a free port: tinyproxy with a config that lets
// CONNECT reach any port, microsocks with its login on the command line.

#include "testing/proxy_servers.h"

namespace harvel::testing {

std::expected<std::unique_ptr<TinyProxy>, std::string> TinyProxy::start() { return start_with_login("", ""); }

std::expected<std::unique_ptr<TinyProxy>, std::string> TinyProxy::start_with_login(const std::string& user,
                                                                                   const std::string& password) {
    std::unique_ptr<TinyProxy> proxy(new TinyProxy());
    const std::string login = user.empty() ? "" : "BasicAuth " + user + " " + password + "\n";
    const auto& base = proxy->folder_.path();
    const auto log = base / "output.log";
    auto process = start_on_free_port("tinyproxy", log, proxy->port_, [&](std::uint16_t port) {
        // No ConnectPort line: CONNECT may reach any port (the test servers'
        // are random).
        proxy->folder_.write("tinyproxy.conf",
                             "Port " + std::to_string(port) +
                                 "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 600\nMaxClients 100\n"
                                 "LogLevel Info\nPidFile \"" + (base / "tinyproxy.pid").string() +
                                 "\"\nLogFile \"" + (base / "tinyproxy.log").string() + "\"\n" + login);
        return std::vector<std::string>{"-d", "-c", (base / "tinyproxy.conf").string()};
    });
    if (!process) return std::unexpected(process.error() + ": " + read_file(log));
    proxy->process_ = std::move(*process);
    return proxy;
}

std::string TinyProxy::address() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string TinyProxy::log() const { return read_file(folder_.path() / "tinyproxy.log"); }

std::expected<std::unique_ptr<MicroSocks>, std::string> MicroSocks::start(std::string user,
                                                                          std::string password) {
    std::unique_ptr<MicroSocks> proxy(new MicroSocks());
    // microsocks takes its login on the command line only. That is
    // acceptable for this test-only peer: it listens on loopback and its
    // password guards nothing.
    const auto log = proxy->folder_.path() / "output.log";
    auto process = start_on_free_port("microsocks", log, proxy->port_, [&](std::uint16_t port) {
        return std::vector<std::string>{"-i", "127.0.0.1", "-p", std::to_string(port),
                                        "-u", user,        "-P", password};
    });
    if (!process) return std::unexpected(process.error() + ": " + read_file(log));
    proxy->process_ = std::move(*process);
    return proxy;
}

std::string MicroSocks::address(const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_);
}

}  // namespace harvel::testing

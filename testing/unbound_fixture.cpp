// The config written for three fresh ports, unbound run in the foreground
// and polled until all three accept, new ports tried when one was taken.

#include "testing/unbound_fixture.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "testing/child_process.h"
#include "testing/test_pki.h"

// Writes a certificate and a configuration into a folder of its own, runs unbound on them and
// returns a handle that owns both process and folder. The handle learns of the child only once it
// serves, so start() itself must see that every failed attempt is reaped. The log in the folder
// has two uses: it explains a failed start, and queried_names() reads the questions back from it.
extern char** environ;

namespace harvel::testing {
namespace {

constexpr const char* unbound_program = "/usr/sbin/unbound";
// Five attempts that all hang take about 100 seconds; one whose child exits is over at the next 20
// ms poll.
constexpr int start_attempts = 5;
constexpr std::chrono::seconds start_timeout{20};

bool write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

// A file that cannot be opened reads as empty text.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string config_text(const std::filesystem::path& folder, std::uint16_t tcp, std::uint16_t tls,
                        std::uint16_t https, const UnboundOptions& options) {
    const std::string dir = folder.string();
    std::ostringstream config;
    // All three interfaces are declared alike; tls-port and https-port pick out the two that speak
    // TLS and HTTPS, which leaves the first as plain TCP. queried_names() depends on log-queries.
    config << "server:\n"
           << "  interface: 127.0.0.1@" << tcp << "\n"
           << "  interface: 127.0.0.1@" << tls << "\n"
           << "  interface: 127.0.0.1@" << https << "\n"
           << "  tls-port: " << tls << "\n"
           << "  https-port: " << https << "\n"
           << "  http-endpoint: \"/dns-query\"\n"
           << "  tls-service-key: \"" << dir << "/server.key\"\n"
           << "  tls-service-pem: \"" << dir << "/server.pem\"\n"
           << "  do-udp: no\n  do-tcp: yes\n  do-ip6: no\n  num-threads: 1\n"
           << "  username: \"\"\n  chroot: \"\"\n"
           << "  directory: \"" << dir << "\"\n"
           << "  pidfile: \"" << dir << "/unbound.pid\"\n"
           << "  use-syslog: no\n  logfile: \"\"\n  verbosity: 1\n  log-queries: yes\n"
           << "  module-config: \"iterator\"\n"
           << "  access-control: 127.0.0.0/8 allow\n"
           // Everything outside the records is answered "does not exist":
           // the server never recurses to the world.
           << "  local-zone: \".\" static\n";
    // The closest enclosing zone decides, so these take precedence over the "." zone above.
    for (const std::string& zone : options.refused_zones) {
        config << "  local-zone: \"" << zone << "\" refuse\n";
    }
    for (const std::string& record : options.records) {
        // The record goes in verbatim between double quotes, so it cannot contain one itself.
        config << "  local-data: \"" << record << "\"\n";
    }
    return config.str();
}

std::expected<pid_t, std::string> spawn_unbound(const std::filesystem::path& folder) {
    const std::string config = (folder / "unbound.conf").string();
    const std::string log = (folder / "unbound.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Appending keeps the output of earlier attempts, so a final failure shows them all.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    // The actions run in the order added: standard output must already be the log when standard
    // error is made its copy.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // With -d unbound stays in the foreground, so the spawned pid is the server's own and can be
    // waited for and signalled. The strings live here because argv only points into them.
    std::array<std::string, 4> words{unbound_program, "-d", "-c", config};
    std::array<char*, 5> argv{words[0].data(), words[1].data(), words[2].data(), words[3].data(),
                              nullptr};
    pid_t child = -1;
    // posix_spawn returns the error number itself, 0 for success.
    const int failed =
        ::posix_spawn(&child, unbound_program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return std::unexpected(std::string("cannot start ") + unbound_program);
    return child;
}

// Serving and Stuck both leave the child running; a Stuck one is the caller's to end.
enum class Started : std::uint8_t { Serving, Ended, Stuck };

// Ended: the child exited (a port was taken) and has been reaped.
Started wait_until_serving(pid_t child, const std::vector<std::uint16_t>& ports) {
    const auto deadline = std::chrono::steady_clock::now() + start_timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Asked before the ports are tried: if another process took one, that port would accept
        // although this child is gone.
        if (::waitpid(child, &status, WNOHANG) == child) return Started::Ended;
        if (accepts(ports[0]) && accepts(ports[1]) && accepts(ports[2])) return Started::Serving;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Started::Stuck;
}

// Blocks until the child has exited. Call it once per child, since a reaped pid may be given to
// another process.
void end_child(pid_t child) {
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
}

}  // namespace

std::expected<std::unique_ptr<UnboundServer>, std::string> UnboundServer::start(
    UnboundOptions options) {
    std::unique_ptr<UnboundServer> server(new UnboundServer());
    std::string pattern =
        (std::filesystem::temp_directory_path() / "harvel-unbound-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(std::string("mkdtemp failed"));
    // Set before anything is written, so the destructor clears the folder on every later return.
    server->folder_ = pattern;

    const TestCa ca("Harvel test CA");
    const TestCertificate leaf =
        ca.issue({.dns_names = {options.tls_name, "localhost"}, .ip_addresses = {"127.0.0.1"}});
    // The root exists only during this call; its certificate is kept in both encodings for clients
    // that must trust it.
    server->ca_der_ = ca.der();
    server->ca_pem_ = ca.certificate_pem();
    if (!write_file(server->folder_ / "server.key", leaf.key_pem()) ||
        !write_file(server->folder_ / "server.pem", leaf.certificate_pem())) {
        return std::unexpected(std::string("cannot write the server's certificate"));
    }

    for (int attempt = 0; attempt < start_attempts; ++attempt) {
        // Another process can take a port between this choice and unbound's bind, so each attempt
        // picks new ones and rewrites the configuration. The order is TCP, TLS, HTTPS throughout.
        const std::vector<std::uint16_t> ports = free_loopback_ports(3);
        if (!write_file(
                server->folder_ / "unbound.conf",
                config_text(server->folder_, ports[0], ports[1], ports[2], options))) {
            return std::unexpected(std::string("cannot write unbound.conf"));
        }
        auto child = spawn_unbound(server->folder_);
        if (!child) return std::unexpected(child.error());
        const Started started = wait_until_serving(*child, ports);
        if (started == Started::Serving) {
            // From here the handle is responsible for the child; until now child_ was -1 and
            // stop() had nothing to end.
            server->child_ = *child;
            server->tcp_port_ = ports[0];
            server->tls_port_ = ports[1];
            server->https_port_ = ports[2];
            return server;
        }
        // An Ended child is already reaped and must not be signalled.
        if (started == Started::Stuck) end_child(*child);
    }
    return std::unexpected("unbound did not start: " + read_file(server->folder_ / "unbound.log"));
}

void UnboundServer::stop() {
    // Covers a server that never served and a repeated stop(), including the destructor's.
    if (child_ < 0) return;
    end_child(child_);
    child_ = -1;
}

std::vector<std::string> UnboundServer::queried_names() const {
    // A query line: "[time] unbound[pid:0] info: 127.0.0.1 name.test. A IN".
    std::vector<std::string> names;
    std::istringstream log(read_file(folder_ / "unbound.log"));
    constexpr std::string_view marker = " info: ";
    for (std::string line; std::getline(log, line);) {
        const std::size_t at = line.find(marker);
        if (at == std::string::npos) continue;
        std::istringstream words(line.substr(at + marker.size()));
        std::string asker, name, type, klass;
        if (!(words >> asker >> name >> type >> klass) || klass != "IN") continue;
        // The root name "." keeps its dot, since it would otherwise become empty. A name asked
        // twice is listed twice.
        if (name.ends_with('.') && name.size() > 1) name.pop_back();
        names.push_back(name);
    }
    return names;
}

UnboundServer::~UnboundServer() {
    // Ends the child first, as it still logs into the folder.
    stop();
    if (!folder_.empty()) {
        std::error_code ignored;
        // The error_code overload reports failure without throwing out of the destructor.
        std::filesystem::remove_all(folder_, ignored);
    }
}

}  // namespace harvel::testing

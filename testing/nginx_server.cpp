// The prefix written for each attempt (a CA, a certificate per fault, the
// config), nginx run in the foreground, and a retry when a port was taken.

#include "testing/nginx_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "testing/test_pki.h"

namespace harvel::testing {
namespace {

// Tab-separated, so that a header's blanks stay inside its field.
std::string access_log_lines(bool wanted, const std::filesystem::path& base) {
    if (!wanted) return "  access_log off;\n";
    // Seven fields in the order read_access_log() takes them; its count and indexes must change
    // with this format. The doubled backslash leaves `\t` for nginx itself to turn into a tab.
    return "  log_format harvel_tests '$request\\t$http_range\\t$http_user_agent\\t$http_cookie\\t"
           "$http_referer\\t$status\\t$bytes_sent';\n"
           "  access_log " + (base / "access.log").string() + " harvel_tests;\n";
}

// Each entry gets its own certificate, key and TLS server. A fault missing here has no port, and
// https_port() would throw for it.
constexpr std::array faults = {
    CertificateFault::None,        CertificateFault::Expired,    CertificateFault::NotYetValid,
    CertificateFault::WrongName,   CertificateFault::SelfSigned,
};

// A port picked as free may be taken before nginx binds it.
constexpr int start_attempts = 4;

// The stem of the certificate and key files: two faults sharing a name would overwrite each
// other's.
std::string name_of(CertificateFault fault) {
    switch (fault) {
        case CertificateFault::None: return "valid";
        case CertificateFault::Expired: return "expired";
        case CertificateFault::NotYetValid: return "not-yet-valid";
        case CertificateFault::WrongName: return "wrong-name";
        case CertificateFault::SelfSigned: return "self-signed";
    }
    return "valid";
}

// Each case departs from the default leaf in one respect, so that a client's refusal has one
// cause. Days -30 to -1 lie wholly in the past, days 1 to 30 wholly in the future, and both leaves
// are still issued by the CA.
TestCertificate certificate_for(CertificateFault fault, const TestCa& ca) {
    LeafOptions wanted;
    switch (fault) {
        case CertificateFault::None: break;
        case CertificateFault::Expired:
            wanted.valid_from_days = -30;
            wanted.valid_until_days = -1;
            break;
        case CertificateFault::NotYetValid:
            wanted.valid_from_days = 1;
            wanted.valid_until_days = 30;
            break;
        case CertificateFault::WrongName:
            wanted.dns_names = {"elsewhere.test"};
            wanted.ip_addresses = {};
            break;
        case CertificateFault::SelfSigned: return self_signed(wanted);
    }
    return ca.issue(wanted);
}

std::string server_block(std::uint16_t port, const std::filesystem::path& root,
                         const std::string& tls) {
    std::string block = "  server {\n    listen 127.0.0.1:" + std::to_string(port) + tls + ";\n";
    block += "    root " + root.string() + ";\n";
    return block + "  }\n";
}

// The pairs hold the extension first, while nginx wants the type first: {"php", "video/mp4"}
// becomes `video/mp4 php;`.
std::string types_block(const std::vector<std::pair<std::string, std::string>>& types) {
    if (types.empty()) return {};
    std::string block = "  types {\n";
    for (const auto& [extension, type] : types) block += "    " + type + " " + extension + ";\n";
    return block + "  }\n";
}

}  // namespace

// Every attempt writes the prefix anew, with a new CA and newly picked ports; a port fixed in the
// options stays the same. If all attempts fail, the caller gets the last one's reason.
std::expected<std::unique_ptr<NginxServer>, std::string> NginxServer::start(
    std::filesystem::path root, NginxOptions options) {
    std::unique_ptr<NginxServer> server(new NginxServer());
    server->options_ = options;
    std::string failure;
    for (int attempt = 0; attempt < start_attempts; ++attempt) {
        if (auto written = server->write_files(root); !written) return std::unexpected(written.error());
        auto ran = server->run();
        if (ran) return server;
        failure = ran.error();
    }
    return std::unexpected(failure);
}

// Members are destroyed in reverse order of declaration, so the child process goes before the
// folder it writes to.
NginxServer::~NginxServer() = default;

std::uint16_t NginxServer::https_port(CertificateFault fault) const {
    return https_ports_.at(fault);
}

std::string NginxServer::http_url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(http_port_) + std::string(path);
}

std::string NginxServer::https_url(std::string_view path, CertificateFault fault,
                                   std::string_view host) const {
    return "https://" + std::string(host) + ":" + std::to_string(https_port(fault)) +
           std::string(path);
}

// Fills the ports and the CA that run() and the URL methods read, so it has to come before run().
std::expected<void, std::string> NginxServer::write_files(const std::filesystem::path& root) {
    const auto& base = prefix_.path();
    // nginx creates the last level of its temporary paths itself, but not the parent, which must
    // exist before it starts.
    std::filesystem::create_directories(base / "temp");
    TestCa ca("Harvel test CA");
    ca_der_ = ca.der();
    ca_pem_ = ca.certificate_pem();

    // One port for plain HTTP and one per certificate, all different: two
    // server blocks on one port would both answer with the first's certificate.
    const std::vector<std::uint16_t> ports = free_loopback_ports(faults.size() + 1);
    // With five faults there are six ports: the loop below takes indexes 0 to 4, and the last is
    // left for plain HTTP, unused when the options name a port.
    http_port_ = options_.http_port != 0 ? options_.http_port : ports.back();
    std::string servers = server_block(http_port_, root, "");
    for (std::size_t i = 0; i < faults.size(); ++i) {
        const CertificateFault fault = faults[i];
        const std::uint16_t port = ports[i];
        https_ports_[fault] = port;
        const TestCertificate leaf = certificate_for(fault, ca);
        const auto certificate = prefix_.write(name_of(fault) + ".crt", leaf.certificate_pem());
        const auto key = prefix_.write(name_of(fault) + ".key", leaf.key_pem());
        servers += server_block(port, root,
                                " ssl http2;\n    ssl_certificate " + certificate.string() +
                                    ";\n    ssl_certificate_key " + key.string());
    }
    const std::string temp = (base / "temp").string();
    // Without daemon and master, nginx stays the one process that was spawned, so the child held
    // in process_ is also the one that listens. The temporary paths are set because the built-in
    // ones may lie in system folders an ordinary user can't write.
    const std::string config =
        "daemon off;\n"
        "master_process off;\n"
        "pid " + (base / "nginx.pid").string() + ";\n"
        "error_log " + (base / "error.log").string() + " warn;\n"
        "events { worker_connections 1024; }\n"
        "http {\n" + access_log_lines(options_.access_log, base) +
        types_block(options_.types) +
        "  default_type application/octet-stream;\n"
        "  sendfile on;\n"
        "  keepalive_requests 100000;\n"
        "  limit_rate " + std::to_string(options_.limit_rate) + ";\n"
        "  client_body_temp_path " + temp + "/body;\n"
        "  proxy_temp_path " + temp + "/proxy;\n"
        "  fastcgi_temp_path " + temp + "/fastcgi;\n"
        "  uwsgi_temp_path " + temp + "/uwsgi;\n"
        "  scgi_temp_path " + temp + "/scgi;\n" +
        servers + "}\n";
    prefix_.write("nginx.conf", config);
    return {};
}

std::expected<void, std::string> NginxServer::run() {
    const auto nginx = find_program("nginx");
    if (!nginx) return std::unexpected(std::string("nginx is not installed"));
    const auto& base = prefix_.path();
    // `-e` names the error log before the configuration is read, so that early complaints also
    // land in the prefix, where the failure text below picks them up.
    auto child = ChildProcess::spawn({nginx->string(), "-p", base.string(), "-e",
                                      (base / "error.log").string(), "-c",
                                      (base / "nginx.conf").string()},
                                     base / "output.log");
    if (!child) return std::unexpected(child.error());
    process_ = std::make_unique<ChildProcess>(std::move(*child));
    // What accepts may be another process that took a port first; nginx
    // then fails to bind it and ends, but only after a few more tries.
    const auto owns = [this](std::uint16_t port) {
        return wait_until_accepting(port, *process_) && process_->listens_on(port);
    };
    bool up = owns(http_port_);
    // Once one port fails, `up &&` skips the wait for the remaining ones.
    for (const auto& [fault, port] : https_ports_) up = up && owns(port);
    if (up) return {};
    // Ends this child before its logs are read and before another attempt rewrites the same
    // prefix.
    process_.reset();
    return std::unexpected("nginx did not start: " + read_file(base / "error.log") +
                           read_file(base / "output.log"));
}

namespace {

// access_log() drops every entry whose request contains this text, so a test's own paths must not
// use it.
constexpr std::string_view mark_prefix = "/.access-log-mark-";

// A plain request for `path`, its answer read to the end and dropped.
void ask_for(std::uint16_t port, const std::string& path) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        // An HTTP/1.0 request without keep-alive makes nginx close the connection after its
        // answer, which is what ends the read loop below.
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        // MSG_NOSIGNAL turns a connection closed by the peer into an error result instead of a
        // SIGPIPE that would end the test program.
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
        }
    }
    ::close(fd);
}

std::vector<AccessEntry> read_access_log(const std::filesystem::path& file) {
    std::vector<AccessEntry> entries;
    std::istringstream lines(read_file(file));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        // nginx writes "-" for a header that was not sent.
        for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field == "-" ? "" : field);
        // A line read before all its fields are there is left out this time; the next read parses
        // the whole file again.
        if (fields.size() != 7) continue;
        entries.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], std::atoi(fields[5].c_str()),
                           std::strtoull(fields[6].c_str(), nullptr, 10)});
    }
    return entries;
}

}  // namespace

std::vector<AccessEntry> NginxServer::access_log() const {
    if (!options_.access_log) return {};
    // A new number for each call, so that a mark left by an earlier call can't end the wait too
    // soon.
    const std::string mark = std::string(mark_prefix) + std::to_string(++marks_);
    ask_for(http_port_, mark);
    // The blank after the mark keeps number 1 from matching the line of number 12.
    const auto marked = [&](const AccessEntry& entry) { return entry.request.find(mark + " ") != std::string::npos; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<AccessEntry> entries = read_access_log(prefix_.path() / "access.log");
    // If the mark hasn't appeared after ten seconds, the entries read so far are returned without
    // an error.
    while (std::ranges::none_of(entries, marked) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        entries = read_access_log(prefix_.path() / "access.log");
    }
    // Removes the marks of earlier calls too, since they stay in the file.
    std::erase_if(entries, [](const AccessEntry& entry) { return entry.request.find(mark_prefix) != std::string::npos; });
    return entries;
}

}  // namespace harvel::testing

#pragma once
// nginx on loopback as a test peer: serves the files of one folder over
// HTTP/1.1 and over TLS with HTTP/2, plus one TLS server per certificate
// fault, each on a free port, all with certificates of a test CA made for
// this run. A child process with its own private prefix; stopped when the
// handle goes.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::testing {

enum class CertificateFault : std::uint8_t {
    None,         // valid for "localhost" and 127.0.0.1, signed by the test CA
    Expired,
    NotYetValid,
    WrongName,    // valid, but for another host name only
    SelfSigned,   // not signed by the test CA
};

struct NginxOptions {
    // Bytes per second of every answer (nginx's limit_rate, which counts per
    // request); 0 sends as fast as the client reads.
    std::uint64_t limit_rate = 0;
    // Every request written to access.log as it is answered (`access_log()`).
    bool access_log = false;
    // Media types by file extension ("php" → "video/mp4"); every other file
    // is application/octet-stream.
    std::vector<std::pair<std::string, std::string>> types{};
    // The plain HTTP server's port (80 for a client that drops the port of
    // an address); 0 takes a free one.
    std::uint16_t http_port = 0;
};

// One line of the access log; a header the request did not send is empty.
struct AccessEntry {
    std::string request;  // "GET /path HTTP/1.1"
    std::string range;
    std::string user_agent;
    std::string cookie;
    std::string referer;
    int status = 0;
    std::uint64_t bytes_sent = 0;
};

class NginxServer {
  public:
    // The error is the reason, with nginx's own log when it did not start.
    static std::expected<std::unique_ptr<NginxServer>, std::string> start(
        std::filesystem::path root, NginxOptions options = {});
    ~NginxServer();

    std::uint16_t http_port() const { return http_port_; }
    std::uint16_t https_port(CertificateFault fault = CertificateFault::None) const;
    // "http://127.0.0.1:PORT" + path
    std::string http_url(std::string_view path) const;
    // "https://HOST:PORT" + path: the certificates name "localhost".
    std::string https_url(std::string_view path, CertificateFault fault = CertificateFault::None,
                          std::string_view host = "localhost") const;
    // The test CA, DER-encoded, for a client's extra roots.
    const std::vector<std::uint8_t>& ca_der() const { return ca_der_; }
    // The same CA as a PEM file holds it (a machine's root bundle).
    const std::string& ca_pem() const { return ca_pem_; }
    // The requests answered so far, oldest first; empty unless the options
    // asked for the log. nginx writes a request's line a moment after its
    // answer, so this first asks for a mark of its own and waits until the
    // mark is written: every request answered before is then in the log.
    std::vector<AccessEntry> access_log() const;

  private:
    NginxServer() = default;
    std::expected<void, std::string> write_files(const std::filesystem::path& root);
    std::expected<void, std::string> run();

    TempFolder prefix_;
    NginxOptions options_;
    std::uint16_t http_port_ = 0;
    std::map<CertificateFault, std::uint16_t> https_ports_;
    std::vector<std::uint8_t> ca_der_;
    std::string ca_pem_;
    std::unique_ptr<ChildProcess> process_;
    mutable int marks_ = 0;
};

}  // namespace harvel::testing

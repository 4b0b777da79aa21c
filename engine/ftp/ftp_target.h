#pragma once
// An FTP download's target: the server, port, credentials, path and
// security of its address, the network settings its connections use, and
// the pool of its idle control connections. Made once per download and
// shared by its task, its workers and the bodies they read.

#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "engine/dns/dns_config.h"
#include "engine/download.h"
#include "engine/error.h"
#include "engine/ftp/ftp_pool.h"
#include "engine/http/headers.h"
#include "engine/net/adapter_binding.h"
#include "engine/tls/trust_store.h"
#include "engine/url.h"

namespace harvel::engine {

enum class FtpSecurity : std::uint8_t {
    Plain = 0,
    Explicit = 1,  // "ftpes": plain text at first, secured before the login
    Implicit = 2,  // "ftps": TLS from the first byte
};

struct FtpTarget {
    explicit FtpTarget(std::uint32_t pool_capacity) : pool(pool_capacity) {}

    std::string host;        // as the address gives it; IPv6 without brackets
    std::string ascii_host;  // what the connections ask for: international names in ASCII
    std::uint16_t port = 21;
    std::string user;
    std::string password;
    std::string path;  // decoded, without its leading "/"
    FtpSecurity mode = FtpSecurity::Plain;
    // The roots the server's certificate is checked against (modes 1 and 2).
    std::shared_ptr<X509_STORE> tls;

    DnsConfig dns;
    std::vector<DerCertificate> extra_roots;
    AdapterBinding adapter;
    bool public_peers_only = false;  // DownloadOptions::public_peers_only (FTP has no proxy)
    std::chrono::milliseconds connect_timeout{30'000};
    std::chrono::milliseconds command_timeout{30'000};
    std::chrono::milliseconds read_timeout{30'000};
    bool passive = true;
    // Set by the feature probe: passive data connections in extended
    // passive mode, the server having listed EPSV.
    std::atomic<bool> epsv{false};

    FtpPool pool;
};

// The schemes "ftp", "ftps" and "ftpes".
bool is_ftp_url(const Url& url);

// Opens no connection. Fails with Connection {CannotConnect, "the address has
// no server"} for an address without a host, and with the TLS set-up's
// failure for a secure scheme when no root can be trusted.
std::expected<std::shared_ptr<FtpTarget>, DownloadError> ftp_target_from_url(
    const Url& url, const HeaderMap& headers, const DownloadOptions& options);

}  // namespace harvel::engine

#pragma once
// Failures of the engine's lower layers, in the shape the error conversions
// read: an HTTP client's failure (plain or browser-like), a file operation's
// failure, and an FTP client's failure.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "engine/net/route_error.h"
#include "engine/tls/certificate_problem.h"
#include "i18n/io_error.h"

namespace harvel::engine {

// A failure of one of the HTTP clients.
struct ClientError {
    // Where in the exchange it failed.
    enum class Category : std::uint8_t {
        Build,     // making the client or the request
        Connect,   // opening the connection (name look-up, TCP, proxy)
        Tls,       // the secure channel
        Request,   // sending the request
        Redirect,  // following a redirect
        Status,    // an HTTP status the client treats as failure
        Body,      // reading the body
        Decode,    // decoding the body
        Upgrade,   // upgrading the connection
        Other,
        Answer,    // the server's answer breaks HTTP's rules (its head, its lengths)
    };

    // How our own resolver failed to find the host, when that ended it.
    enum class Lookup : std::uint8_t {
        NoAddress,    // the name is unknown, or has no address
        SystemFault,  // the look-up itself failed (no DNS server reachable)
    };

    Category category = Category::Other;
    bool timed_out = false;             // a time-out anywhere in the chain
    // The host of the address it concerns (IPv6 without brackets); empty
    // when none was known.
    std::string host{};
    int curl_code = 0;                  // curl's CURLcode; 0 when curl did not fail
    int os_errno = 0;                   // CURLINFO_OS_ERRNO: the socket's errno, 0 if none
    std::uint16_t status = 0;           // the HTTP status of a Status failure
    std::optional<Lookup> lookup{};
    std::vector<std::string> causes;    // outermost first
    std::optional<RouteError> route;    // an adapter refusal inside the chain
    // Set when the peer's certificate failed verification for a known reason.
    std::optional<CertificateProblem> certificate;
};

// A failed file or disk operation: the system's code and its text.
using IoError = i18n::IoError;

// A failure of the FTP client, as the conversion distinguishes them.
struct FtpFailure {
    struct Io {  // the connection failed with a system error
        IoError error;
    };
    struct Secure {  // the TLS channel failed
        std::string text;
    };
    struct Reply {  // the server answered something unexpected
        std::uint32_t code = 0;
        std::string body;
    };
    struct Other {  // a malformed reply, a bad address
        std::string text;
    };
    std::variant<Io, Secure, Reply, Other> what;
};

}  // namespace harvel::engine

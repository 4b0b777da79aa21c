#pragma once
// curl's failures in the shape the engine reads (ClientError): where in
// the exchange it failed, whether it was a time-out, the adapter refusal
// or the certificate problem behind it, and texts that never show a
// password.

#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/client_error.h"
#include "engine/net/route_error.h"
#include "engine/url.h"

namespace harvel::engine {

struct CurlFailure {
    CURLcode code = CURLE_OK;
    std::string detail;       // curl's error buffer, may be empty
    long verify_result = 0;   // CURLINFO_SSL_VERIFYRESULT
    long os_errno = 0;        // CURLINFO_OS_ERRNO
    long proxy_answer = 0;    // CURLINFO_HTTP_CONNECTCODE: the proxy's answer to CONNECT
    bool connected = false;   // the request had an open connection
    bool head_received = false;
    std::optional<RouteError> route;  // a socket the adapter rules refused
    std::optional<std::string> socket_failure;
};

// curl's codes for a failed secure channel (handshake, certificate, TLS
// required but refused).
bool is_tls_failure(CURLcode code);

// A failure with its causes, outermost first; nothing else set.
ClientError client_failure(ClientError::Category category, std::vector<std::string> causes);

ClientError client_error(const CurlFailure& failure, const Url& url);

// An answer that breaks HTTP's rules, told by `text`.
ClientError answer_error(std::string text);

// No data for longer than the read time-out while the reader kept up.
ClientError read_timeout_error(const Url& url, bool head_received);

// What a wait that its cancellation token ended answers.
ClientError cancelled_error();
bool is_cancelled_error(const ClientError& error);

// `text` with every occurrence of the address's password masked.
std::string without_password(std::string text, const Url& url);

}  // namespace harvel::engine

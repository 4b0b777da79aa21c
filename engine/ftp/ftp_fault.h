#pragma once
// How a failed FTP exchange on curl becomes the engine's error: first the
// FTP client's failure (FtpFailure: a connection error, a secure-channel
// error, the server's reply, anything else), then DownloadError's own
// conversion, with the route refusals and certificate problems that it
// does not know of taken out first.

#include <curl/curl.h>

#include <optional>
#include <string>

#include "engine/client_error.h"
#include "engine/error.h"
#include "engine/ftp/ftp_replies.h"
#include "engine/net/route_error.h"

namespace harvel::engine {

// What curl and our callbacks knew when the exchange failed.
struct FtpFault {
    CURLcode code = CURLE_OK;
    std::string detail{};        // curl's error buffer
    long os_errno = 0;           // CURLINFO_OS_ERRNO
    long verify_result = 0;      // CURLINFO_SSL_VERIFYRESULT
    std::optional<FtpReply> reply{};  // the last complete reply
    std::optional<RouteError> route{};           // a socket the adapter rules refused
    std::optional<std::string> socket_failure{};
    bool logged_in = false;  // failed after the login: a lost connection, not a failed connect
};

FtpFailure ftp_failure_of(const FtpFault& fault);

DownloadError ftp_error_of(const FtpFault& fault);

}  // namespace harvel::engine

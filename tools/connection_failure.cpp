// Sorting a failed install's connection into the kinds its advice tells
// apart: curl's code and the socket's errno first, then our resolver's
// verdict, then the words of the causes, then the stage that failed.

#include <cerrno>

#include <curl/curl.h>

#include "engine/http/curl_error.h"
#include "tools/install_error.h"

namespace harvel::tools {
namespace {

using engine::ClientError;
using engine::DownloadError;

// Any one of these signs is enough. client_kind asks this ahead of errno, so a handshake that
// ended with ECONNRESET still counts as Tls and not as Cut.
bool is_tls(const ClientError& error) {
    const auto code = static_cast<CURLcode>(error.curl_code);
    return error.certificate || error.category == ClientError::Category::Tls ||
           engine::is_tls_failure(code) || code == CURLE_PEER_FAILED_VERIFICATION;
}

// None for 0 and for each errno not listed, which sends client_kind on to its next sign.
std::optional<FailureKind> errno_kind(int value) {
    switch (value) {
        case ECONNREFUSED: return FailureKind::Refused;
        case ECONNRESET:
        case ECONNABORTED:
        case EPIPE: return FailureKind::Cut;
        case EHOSTUNREACH:
        case ENETUNREACH:
        case EADDRNOTAVAIL:
        case ENETDOWN: return FailureKind::Unreachable;
        case ETIMEDOUT: return FailureKind::TimedOut;
        default: return std::nullopt;
    }
}

// A case-sensitive search of the cause texts, used only when the resolver's verdict, curl's code
// and errno have settled nothing.
bool mentions_dns(const ClientError& error) {
    for (const std::string& cause : error.causes) {
        if (cause.find("dns error") != std::string::npos) return true;
    }
    return false;
}

// The first test that matches decides, so moving a line changes the answer: the exact signs stand
// before the vague ones, and the failed stage comes last.
FailureKind client_kind(const ClientError& error) {
    using Category = ClientError::Category;
    const auto code = static_cast<CURLcode>(error.curl_code);
    // A status means that a server answered, so it outranks every sign of a broken connection; 0
    // stands for no status.
    if (error.status != 0 || error.category == Category::Status) return FailureKind::Status;
    if (is_tls(error)) return FailureKind::Tls;
    // A verdict ends the sorting here, whatever errno holds: a SystemFault is Unreachable, and any
    // other verdict is NotFound.
    if (error.lookup) {
        return *error.lookup == ClientError::Lookup::SystemFault ? FailureKind::Unreachable
                                                                 : FailureKind::NotFound;
    }
    if (code == CURLE_COULDNT_RESOLVE_HOST) return FailureKind::NotFound;
    // Asked before curl's time-out code, so an error with both ECONNREFUSED and
    // CURLE_OPERATION_TIMEDOUT is Refused.
    if (auto by_errno = errno_kind(error.os_errno)) return *by_errno;
    if (code == CURLE_OPERATION_TIMEDOUT) return FailureKind::TimedOut;
    if (code == CURLE_PARTIAL_FILE) return FailureKind::CutShort;
    if (mentions_dns(error)) return FailureKind::NotFound;
    if (error.timed_out) return FailureKind::TimedOut;
    // From here only the stage is known: a failure while reading the body means an answer had
    // begun, hence CutShort.
    if (error.category == Category::Body || error.category == Category::Decode)
        return FailureKind::CutShort;
    if (error.category == Category::Connect) return FailureKind::Unreachable;
    return FailureKind::Other;
}

// None means that the download failed for a reason that is not listed here, and connection_failure
// then reports no connection failure at all.
std::optional<FailureKind> download_kind(const DownloadError& error) {
    using Reason = engine::ConnectionFailure;
    // A Network error wraps a ClientError, so it is sorted by the same rules as a failed Http
    // request.
    if (const auto* e = error.get<DownloadError::Network>()) return client_kind(*e->error);
    if (error.is<DownloadError::HttpStatus>() || error.is<DownloadError::ServerBusy>())
        return FailureKind::Status;
    if (error.is<DownloadError::ShortSegment>()) return FailureKind::CutShort;
    if (error.is<DownloadError::Certificate>()) return FailureKind::Tls;
    if (const auto* e = error.get<DownloadError::Connection>()) {
        switch (e->reason) {
            case Reason::CannotConnect: return FailureKind::Unreachable;
            case Reason::TimedOut: return FailureKind::TimedOut;
            case Reason::Lost: return FailureKind::CutShort;
            case Reason::SecureFailed: return FailureKind::Tls;
        }
    }
    return std::nullopt;
}

// 0 when there was no HTTP answer; a Network error can carry 0 as well, so the kind, not the
// status, tells what happened.
std::uint16_t download_status(const DownloadError& error) {
    if (const auto* e = error.get<DownloadError::HttpStatus>()) return e->status;
    if (const auto* e = error.get<DownloadError::ServerBusy>()) return e->status;
    if (const auto* e = error.get<DownloadError::Network>()) return e->error->status;
    return 0;
}

}  // namespace

std::optional<ConnectionFailure> connection_failure(const InstallError& error) {
    if (const auto* http = std::get_if<InstallError::Http>(&error.what)) {
        // Without an error or a host there is nothing to name in the advice, so such an Http
        // failure yields none.
        if (!http->error || http->error->host.empty()) return std::nullopt;
        return ConnectionFailure{
            .host = http->error->host, .kind = client_kind(*http->error), .status = http->error->status};
    }
    if (const auto* download = std::get_if<InstallError::Download>(&error.what)) {
        const auto kind = download_kind(download->error);
        if (!kind) return std::nullopt;
        return ConnectionFailure{
            .host = download->host, .kind = *kind, .status = download_status(download->error)};
    }
    return std::nullopt;
}

}  // namespace harvel::tools

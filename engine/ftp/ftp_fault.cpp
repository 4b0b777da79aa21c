// Sorting curl's codes: a refusal with a reply of 400 or more, a time-out, a
// secure-channel failure, a socket error, or anything else.

#include "engine/ftp/ftp_fault.h"

#include <cerrno>

#include "engine/http/curl_error.h"
#include "engine/tls/cert_problem_of.h"

namespace harvel::engine {
namespace {

// curl's codes for a step the server refused with a reply.
bool refused_by_reply(CURLcode code) {
    // A code listed here is not enough by itself: ftp_failure_of also wants a last reply of 400 or
    // more, so a CURLE_PARTIAL_FILE after a 226 is not taken for a refusal.
    switch (code) {
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_LOGIN_DENIED:
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_WEIRD_PASS_REPLY:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
        case CURLE_FTP_CANT_GET_HOST:
        case CURLE_FTP_COULDNT_SET_TYPE:
        case CURLE_FTP_COULDNT_RETR_FILE:
        case CURLE_FTP_COULDNT_USE_REST:
        case CURLE_FTP_PORT_FAILED:
        case CURLE_FTP_PRET_FAILED:
        case CURLE_QUOTE_ERROR:
        case CURLE_USE_SSL_FAILED:
        // A closing reply other than 226 after the data.
        case CURLE_PARTIAL_FILE:
            return true;
        default:
            return false;
    }
}

// CURLE_OPERATION_TIMEDOUT is not listed because ftp_failure_of has answered it before it asks
// here.
bool is_connection_failure(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
            return true;
        default:
            return false;
    }
}

std::string detail_of(const FtpFault& fault) {
    // A recorded socket failure wins over curl's own buffer. Trailing line ends are cut, and when
    // nothing is left curl's general text for the code stands in.
    std::string detail = fault.socket_failure.value_or(fault.detail);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
    if (detail.empty()) detail = curl_easy_strerror(fault.code);
    return detail;
}

std::optional<CertificateProblem> certificate_of(const FtpFault& fault) {
    const std::string chain[] = {fault.detail};
    return curl_certificate_problem(chain, fault.verify_result);
}

}  // namespace

FtpFailure ftp_failure_of(const FtpFault& fault) {
    const auto& reply = fault.reply;
    // curl reports a 421 ("service not available, closing the connection")
    // at any step as a time-out.
    const bool closed_by_server =
        fault.code == CURLE_OPERATION_TIMEDOUT && reply && reply->code == 421;
    // The reply is just the last complete one and may belong to an earlier step, so the code must
    // fit as well: a 502 to FEAT followed by CURLE_RECV_ERROR stays a connection error.
    if (reply && reply->code >= 400 && (refused_by_reply(fault.code) || closed_by_server)) {
        return FtpFailure{FtpFailure::Reply{reply->code, reply->text}};
    }
    if (fault.code == CURLE_OPERATION_TIMEDOUT) {
        return FtpFailure{FtpFailure::Io{IoError::from_errno(ETIMEDOUT)}};
    }
    if (is_tls_failure(fault.code)) return FtpFailure{FtpFailure::Secure{detail_of(fault)}};
    // With an errno of 0 there is nothing to convert, and a socket_failure text would be lost in
    // an Io error. Both cases fall through to Other, where detail_of keeps the text.
    if (is_connection_failure(fault.code) && fault.os_errno != 0 && !fault.socket_failure) {
        return FtpFailure{FtpFailure::Io{IoError::from_errno(static_cast<int>(fault.os_errno))}};
    }
    return FtpFailure{FtpFailure::Other{detail_of(fault)}};
}

DownloadError ftp_error_of(const FtpFault& fault) {
    // Tested first, so a refused route is reported as such whatever code curl ended with.
    if (fault.route) return DownloadError::Route{*fault.route};
    const FtpFailure failure = ftp_failure_of(fault);
    if (std::holds_alternative<FtpFailure::Secure>(failure.what)) {
        // When no certificate problem is recognised, the Secure failure goes on to the general
        // conversion below.
        if (const auto problem = certificate_of(fault)) return DownloadError::Certificate{*problem};
    }
    const auto plain_reason =
        fault.logged_in ? ConnectionFailure::Lost : ConnectionFailure::CannotConnect;
    return DownloadError::from_ftp_error(failure, plain_reason);
}

}  // namespace harvel::engine

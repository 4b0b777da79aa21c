// curl's codes sorted by the stage of the exchange that failed, the cause's
// text with any password masked, and a certificate problem told by its text.

#include "engine/http/curl_error.h"

#include "engine/tls/cert_problem_of.h"
#include "i18n/tr.h"

namespace harvel::engine {
namespace {

using Category = ClientError::Category;

constexpr const char* cancelled_text = "cancelled";

Category category_of(const CurlFailure& failure) {
    // A proxy that refused the tunnel: the server was never reached, though
    // curl tells it as a failed read.
    if (failure.proxy_answer >= 300 && !is_tls_failure(failure.code)) return Category::Connect;
    switch (failure.code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_PROXY:
            return Category::Connect;
        case CURLE_OPERATION_TIMEDOUT:
            if (!failure.connected) return Category::Connect;
            return failure.head_received ? Category::Body : Category::Request;
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_WEIRD_SERVER_REPLY:
            return Category::Request;
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
            return Category::Body;
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return failure.head_received ? Category::Body : Category::Request;
        case CURLE_BAD_CONTENT_ENCODING:
            return Category::Decode;
        case CURLE_TOO_MANY_REDIRECTS:
            return Category::Redirect;
        case CURLE_OUT_OF_MEMORY:
            // curl refuses a head past its size limit with this code.
            return failure.connected && !failure.head_received ? Category::Answer
                                                               : Category::Other;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_BAD_FUNCTION_ARGUMENT:
        case CURLE_NOT_BUILT_IN:
            return Category::Build;
        default:
            return is_tls_failure(failure.code) ? Category::Tls : Category::Other;
    }
}

std::string context_text(Category category, const Url& url) {
    const std::string address = url.without_password().text();
    if (category == Category::Decode) return "error decoding response body";
    if (category == Category::Body) return "error reading a body from connection";
    return "error sending request for url (" + address + ")";
}

}  // namespace

bool is_tls_failure(CURLcode code) {
    switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_USE_SSL_FAILED:
            return true;
        default:
            return false;
    }
}

ClientError client_failure(Category category, std::vector<std::string> causes) {
    ClientError error;
    error.category = category;
    error.causes = std::move(causes);
    return error;
}

std::string without_password(std::string text, const Url& url) {
    const auto& password = url.password();
    if (!password || password->empty()) return text;
    for (auto at = text.find(*password); at != std::string::npos;
         at = text.find(*password, at + 3)) {
        text.replace(at, password->size(), "***");
    }
    return text;
}

ClientError client_error(const CurlFailure& failure, const Url& url) {
    const Category category = category_of(failure);
    ClientError error = client_failure(category, {context_text(category, url)});
    error.timed_out = failure.code == CURLE_OPERATION_TIMEDOUT;
    error.host = url.host();
    error.curl_code = failure.code;
    error.os_errno = static_cast<int>(failure.os_errno);
    std::string detail = failure.detail;
    if (failure.socket_failure) detail = *failure.socket_failure;
    if (failure.route) detail = failure.route->text();
    if (category == Category::Answer) detail = i18n::tr("the server's answer head is too large");
    if (detail.empty()) detail = curl_easy_strerror(failure.code);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
    error.causes.push_back(without_password(std::move(detail), url));
    // curl's own words for a refused or unreachable connect name no reason;
    // the socket's error does, as the innermost cause.
    if (failure.code == CURLE_COULDNT_CONNECT && failure.os_errno != 0 && !failure.route &&
        !failure.socket_failure) {
        error.causes.push_back(IoError::from_errno(static_cast<int>(failure.os_errno)).text);
    }
    error.route = failure.route;
    if (error.category == Category::Tls) {
        error.certificate = curl_certificate_problem(error.causes, failure.verify_result);
    }
    return error;
}

ClientError answer_error(std::string text) {
    return client_failure(Category::Answer, {std::move(text)});
}

ClientError read_timeout_error(const Url& url, bool head_received) {
    const Category category = head_received ? Category::Body : Category::Request;
    ClientError error = client_failure(category, {context_text(category, url), "operation timed out"});
    error.timed_out = true;
    return error;
}

ClientError cancelled_error() {
    return client_failure(Category::Other, {cancelled_text});
}

bool is_cancelled_error(const ClientError& error) {
    return error.category == Category::Other && error.causes.size() == 1 &&
           error.causes.front() == cancelled_text;
}

}  // namespace harvel::engine

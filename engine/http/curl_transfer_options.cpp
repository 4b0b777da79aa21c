// The curl options of one transfer: everything curl would otherwise take
// from its defaults or the environment is set explicitly.

#include <string_view>
#include <utility>
#include <vector>

#include "engine/http/browser_profile.h"
#include "engine/http/content_coding.h"
#include "engine/http/curl_error.h"
#include "engine/http/curl_slist.h"
#include "engine/http/curl_tls.h"
#include "engine/http/curl_transfer.h"

namespace harvel::engine {
namespace {

using Category = ClientError::Category;

ClientError build_error(std::string text) {
    return client_failure(Category::Build, {std::move(text)});
}

bool is_token_char(char c) {
    constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           extra.find(c) != std::string_view::npos;
}

bool is_header_name(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        if (!is_token_char(c)) return false;
    }
    return true;
}

// A value may not end the line it stands on.
bool is_header_value(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

std::expected<void, ClientError> CurlTransfer::set_options(CURL* easy) {
    const ClientSettings& settings = client_->settings;
    curl_easy_setopt(easy, CURLOPT_URL, plan_.url.text().c_str());
    curl_easy_setopt(easy, CURLOPT_SHARE, client_->share.handle());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // The progress callback only watches a request body going out; without
    // one, curl need not call it after every read.
    if (!plan_.body) curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);

    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(settings.connect_timeout.count()));
    curl_easy_setopt(easy, CURLOPT_MAXCONNECTS, static_cast<long>(settings.idle_connections));
    curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, static_cast<long>(settings.idle_lifetime.count()));

    const bool http2 = plan_.http_version == HttpVersion::Http2OverTls;
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                     http2 ? static_cast<long>(CURL_HTTP_VERSION_2TLS)
                           : static_cast<long>(CURL_HTTP_VERSION_1_1));
    // The engine wants the bytes as served; a page read may ask for any
    // encoding curl can undo.
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, plan_.decode_content ? 1L : 0L);
    if (plan_.decode_content) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

    if (auto done = set_method_and_headers(easy); !done) return done;
    if (auto done = set_route(easy); !done) return done;
    return set_tls(easy);
}

std::expected<void, ClientError> CurlTransfer::set_method_and_headers(CURL* easy) {
    const std::string& method = plan_.method;
    if (!is_header_name(method)) return std::unexpected(build_error("invalid method"));
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (plan_.body) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(plan_.body->size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, plan_.body->data());
        if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    const HeaderMap& headers = plan_.headers;
    const std::string& agent = client_->settings.user_agent;
    const auto& browser = client_->settings.browser;
    // The browser's order holds the agent in its place; the plain client
    // lets curl put it in front of the request's headers.
    auto lines =
        browser ? browser_header_lines(*browser, headers, agent, plan_.decode_content)
                : std::vector<std::pair<std::string, std::string>>(headers.begin(), headers.end());
    // Without one a server may pick any coding; the bytes would then be
    // stored as it coded them.
    if (!browser && !plan_.decode_content && !headers.contains("Accept-Encoding"))
        lines.emplace_back("Accept-Encoding", std::string(identity_coding));
    for (const auto& [name, value] : lines) {
        if (!is_header_name(name) || !is_header_value(value)) {
            return std::unexpected(build_error("invalid header " + name));
        }
        // "Name;" is curl's way to send a header with an empty value; curl
        // would drop a header whose value is only blanks.
        const bool blank = value.find_first_not_of(" \t") == std::string::npos;
        if (!append(header_list_, blank ? name + ";" : name + ": " + value)) {
            return std::unexpected(build_error("out of memory"));
        }
    }
    if (plan_.body) {
        // curl would add a form type of its own and wait for "100 Continue"
        // before a large body; the engine sends neither.
        if (!headers.contains("Content-Type")) append(header_list_, "Content-Type:");
        if (!headers.contains("Expect")) append(header_list_, "Expect:");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_list_);
    if (!browser && !agent.empty() && !headers.contains("User-Agent")) {
        curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
    }
    return {};
}

std::expected<void, ClientError> CurlTransfer::set_route(CURL* easy) {
    for (const std::string& pin : plan_.pins) {
        if (!append(pin_list_, pin)) return std::unexpected(build_error("out of memory"));
    }
    curl_easy_setopt(easy, CURLOPT_RESOLVE, pin_list_);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &open_bound_socket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &binding_);

    // Both always set: an unset CURLOPT_PROXY makes curl read http_proxy and
    // friends, an unset CURLOPT_NOPROXY makes it read no_proxy.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    if (!plan_.proxy) {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        return {};
    }
    const ProxyEndpoint& proxy = *plan_.proxy;
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.curl_text().c_str());
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (proxy.login) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy.login->user.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy.login->password.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    }
    return {};
}

std::expected<void, ClientError> CurlTransfer::set_tls(CURL* easy) {
    const bool secure = plan_.url.scheme() == "https" ||
                        (plan_.proxy && plan_.proxy->scheme == "https");
    set_tls_defaults(easy);
    if (!secure) return {};
    const auto& roots = client_->roots();
    if (!roots) {
        return std::unexpected(client_failure(
            Category::Tls,
            {"error sending request for url (" + plan_.url.without_password().text() + ")", roots.error().text}));
    }
    trust_only(easy, roots->get());
    if (const auto& browser = client_->settings.browser) {
        // The offer a site reads in the handshake: the browser's suites and
        // groups in its order, and ALPN with h2 before http/1.1 (curl sends
        // that pair whenever HTTP/2 over TLS is asked for).
        curl_easy_setopt(easy, CURLOPT_SSL_CIPHER_LIST, browser->tls12_ciphers.c_str());
        curl_easy_setopt(easy, CURLOPT_TLS13_CIPHERS, browser->tls13_ciphers.c_str());
        curl_easy_setopt(easy, CURLOPT_SSL_EC_CURVES, browser->groups.c_str());
        curl_easy_setopt(easy, CURLOPT_SSL_ENABLE_ALPN, 1L);
        curl_easy_setopt(easy, CURLOPT_STREAM_WEIGHT, browser->stream_weight);
    }
    return {};
}

}  // namespace harvel::engine

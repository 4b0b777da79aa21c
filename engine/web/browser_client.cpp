// The client built on the plain client's base with a browser's profile, no
// redirects, decoded bodies and HTTP/2 over TLS; and its one send.

#include "engine/web/browser_client.h"

#include <variant>

#include "engine/http/browser_profile.h"
#include "engine/http/curl_error.h"
#include "engine/http/redirect_policy.h"
#include "engine/request/download_client.h"

namespace harvel::engine {

std::expected<BuiltBrowserClient, DownloadError> build_browser_client(
    const DownloadOptions& options, const Url& url, std::string user_agent,
    const std::optional<ScriptAnswer>& asked) {
    auto base = client_base(options, url, asked);
    if (!base) return std::unexpected(std::move(base.error()));
    ClientSettings settings = std::move(base->settings);
    settings.browser = browser_profile_for(user_agent);
    settings.user_agent = std::move(user_agent);
    settings.redirect_policy = no_redirects();
    settings.decode_content = true;
    settings.http_version = HttpVersion::Http2OverTls;

    const bool bound = std::holds_alternative<AdapterBinding::Bound>(options.adapter.state);
    const bool unbound_start = bound && base->left_unbound && !base->loopback_proxy;
    auto client = HttpClient::create(std::move(settings));
    if (!client) return std::unexpected(DownloadError::from_browser_error(client.error()));
    return BuiltBrowserClient{.client = std::move(*client), .unbound_start = unbound_start};
}

Request browser_request(const Url& url, HeaderMap headers, const std::string& user_agent) {
    if (!user_agent.empty()) headers.insert_or_assign("User-Agent", user_agent);
    return Request{.method = "GET", .url = url, .headers = std::move(headers)};
}

asio::awaitable<std::expected<Response, DownloadError>> send_browser_request(
    HttpClient client, Request request, CancellationToken cancel) {
    if (cancel.is_cancelled()) co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
    auto sending = client.send_once(std::move(request), cancel);
    auto response = co_await std::move(sending);
    if (response) co_return std::move(*response);
    if (cancel.is_cancelled() || is_cancelled_error(response.error()))
        co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
    co_return std::unexpected(DownloadError::from_browser_error(response.error()));
}

}  // namespace harvel::engine

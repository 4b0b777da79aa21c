// The redirect loop of at most twenty hops, each held to the adapter rules,
// and the final answer judged: a page, a busy server, a bot check.

#include "engine/request/browserlike_request.h"

#include <cstdint>
#include <utility>

#include "engine/http/bot_check.h"
#include "engine/http/cookies.h"
#include "engine/http/redirect_headers.h"
#include "engine/http/retry_after.h"
#include "engine/http/status_error.h"
#include "engine/http/web_page.h"
#include "engine/net/adapter_rules.h"
#include "engine/request/download_client.h"
#include "engine/web/browser_client.h"
#include "engine/web/gdrive_hosts.h"
#include "engine/web/site_links.h"

namespace harvel::engine {

namespace {

// Requests of one browser-like request at most: the first and 20 redirects.
constexpr std::uint32_t most_requests = 21;

DownloadError too_many_redirects() {
    return DownloadError::Connection{ConnectionFailure::CannotConnect, "too many redirects"};
}

// The adapter rules for one address of the chain.
std::expected<void, DownloadError> check_route(const BrowserClient& client, const Url& url) {
    if (auto allowed = adapter_binding_for_url(client.binding, url.host()); !allowed)
        return std::unexpected(DownloadError::Route{std::move(allowed.error())});
    if (client.unbound_start && !is_loopback_host(url.host())) {
        const RouteError unbound{RouteError::Unbound{client.binding.name().value_or("")}};
        return std::unexpected(DownloadError::Route{unbound});
    }
    return {};
}

}  // namespace

asio::awaitable<std::expected<Response, DownloadError>> await_browserlike_response(
    const BrowserClient& client, Request request, CancellationToken cancel) {
    return send_browser_request(client.client, std::move(request), std::move(cancel));
}

asio::awaitable<std::expected<BrowserAnswer, DownloadError>> browserlike_request(
    BrowserClient client, Url url, HeaderMap headers, CancellationToken cancel) {
    for (std::uint32_t sent = 0;; ++sent) {
        if (sent >= most_requests) co_return std::unexpected(too_many_redirects());
        if (auto allowed = check_route(client, url); !allowed)
            co_return std::unexpected(std::move(allowed.error()));

        Request request = browser_request(url, headers, client.user_agent);
        auto sending = await_browserlike_response(client, std::move(request), cancel);
        auto answer = co_await std::move(sending);
        if (!answer) co_return std::unexpected(std::move(answer.error()));
        const auto next = browser_redirect_target(answer->head, url);
        if (!next) {
            answer->head.url = url;
            BrowserAnswer done{.response = std::move(*answer), .headers = std::move(headers)};
            co_return done;
        }
        headers = headers_after_redirect(headers, answer->head.headers, url, *next);
        url = *next;
        // The redirect's own body is not wanted: its transfer ends here,
        // before the next request goes out.
        answer->body.cancel();
    }
}

std::optional<Url> browser_redirect_target(const ResponseHead& head, const Url& base) {
    if (head.status < 300 || head.status > 399) return std::nullopt;
    const auto location = head.headers.first("Location");
    if (!location || !is_header_text(*location)) return std::nullopt;
    auto next = base.join(*location);
    if (!next || (next->scheme() != "http" && next->scheme() != "https")) return std::nullopt;
    return std::move(*next);
}

HeaderMap headers_after_redirect(const HeaderMap& headers, const HeaderList& answer,
                                 const Url& from, const Url& to) {
    HeaderMap next = strip_headers_on_redirect(headers, from, to);
    const bool same_place = from.host() == to.host() || same_port(from, to);
    const bool leaves_https = from.scheme() == "https" && to.scheme() != "https";
    if (same_place && !leaves_https) {
        const std::vector<std::string> cookies = set_cookie_values(answer);
        add_cookie_header(next, cookies);
    }
    return next;
}

std::expected<void, DownloadError> check_browser_answer(const ResponseHead& head,
                                                        bool file_expected) {
    const std::uint16_t status = head.status;
    if (status == 200 || status == 206) {
        const bool page =
            is_html_response(head.headers) && !head.headers.contains("Content-Disposition");
        if (page && (file_expected || is_file_host_page(head.url)))
            return std::unexpected(DownloadError(DownloadError::WebPage{}));
        return {};
    }
    if (status == 429 || status == 503) {
        return std::unexpected(
            DownloadError(DownloadError::ServerBusy{status, retry_after_secs(head.headers)}));
    }
    if (is_bot_check(status, head.headers))
        return std::unexpected(DownloadError(DownloadError::BotCheck{}));
    return std::unexpected(status_error(head));
}

asio::awaitable<std::expected<BrowserOpening, DownloadError>> open_on_browser_client(
    const DownloadOptions& options, Url url, HeaderMap headers, bool file_expected,
    CancellationToken cancel) {
    auto asking_script = ask_proxy_script(options, url, cancel);
    const ScriptAnswer asked = co_await std::move(asking_script);
    auto built = browser_client_for_download(options, url, headers, asked);
    if (!built) co_return std::unexpected(std::move(built.error()));
    auto client = std::make_shared<BrowserClient>(std::move(*built));

    const auto started = std::chrono::steady_clock::now();
    auto asking = browserlike_request(*client, std::move(url), std::move(headers), cancel);
    auto answer = co_await std::move(asking);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    auto accepted = check_browser_answer(answer->response.head, file_expected);
    if (!accepted) co_return std::unexpected(std::move(accepted.error()));
    BrowserOpening opening{.client = std::move(client),
                           .answer = std::move(*answer),
                           .elapsed = std::chrono::steady_clock::now() - started};
    co_return std::move(opening);
}

}  // namespace harvel::engine

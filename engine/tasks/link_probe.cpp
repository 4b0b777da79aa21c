// The HTTP probe: the resolver asked first, the link opened with its two
// fall-backs, the start of the body peeked, and the open answer handed on.

#include "engine/tasks/link_probe.h"

#include <chrono>
#include <memory>
#include <utility>
#include <variant>

#include "engine/ftp/ftp_target.h"
#include "engine/http/content_range.h"
#include "engine/http/response_name.h"
#include "engine/http/retry_rules.h"
#include "engine/http/web_page.h"
#include "engine/naming/sniff.h"
#include "engine/net/browser_client_for_download.h"
#include "engine/request/browserlike_request.h"
#include "engine/request/download_client.h"
#include "engine/request/download_context.h"
#include "engine/request/link_resolver.h"
#include "engine/request/open_with_redirects.h"
#include "engine/request/page_body.h"
#include "engine/tasks/detail/link_probe_ftp.h"

namespace harvel::engine {

namespace {

using Clock = std::chrono::steady_clock;

// Enough for a page's doctype and opening tags.
constexpr std::size_t page_check_bytes = 1024;
// Enough for every signature the sniffer knows.
constexpr std::size_t sniff_bytes = 64;

template <typename T>
using Probed = std::expected<T, DownloadError>;

// Where the probe asks, after the link resolver had its say.
struct Start {
    Url url;
    HeaderMap headers;
    std::optional<FirstRequestHint> unlocked;
};

asio::awaitable<Probed<Start>> ask_resolver(Start start, const DownloadOptions& options,
                                            const CancellationToken& cancel) {
    const bool web = start.url.scheme() == "http" || start.url.scheme() == "https";
    if (!options.link_resolver || options.body || !web) co_return std::move(start);
    // The probe keeps no log: the resolver's reports go nowhere.
    LinkResolver::ReportSink quiet = [](std::string, std::optional<float>) {};
    auto asking = options.link_resolver->ask(start.url, std::move(quiet), cancel);
    LinkResolver::Answer answer = co_await std::move(asking);
    if (cancel.is_cancelled()) co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
    if (auto* refusal = std::get_if<SiteError>(&answer))
        co_return std::unexpected(DownloadError(DownloadError::Site{std::move(*refusal)}));
    if (auto* hint = std::get_if<FirstRequestHint>(&answer)) {
        // The caller's headers were for the link, not for the service's
        // address: only what the resolver gives goes there.
        start.url = hint->url;
        start.headers = hint->headers;
        start.unlocked = std::move(*hint);
    }
    co_return std::move(start);
}

// What the probe shares with every client it builds.
struct ProbeScope {
    std::shared_ptr<GetSet> get_set = std::make_shared<GetSet>();
    std::shared_ptr<ServerInfo> server = std::make_shared<ServerInfo>();
};

struct Opened {
    Response response;
    HeaderMap headers;  // as the last request went out
    std::chrono::nanoseconds elapsed{0};
    PlainClient client;
    std::shared_ptr<BrowserClient> browser;
};

asio::awaitable<Probed<Opened>> open_plain(const DownloadOptions& options, const Start& start,
                                           PlainClient client, bool file_expected,
                                           const CancellationToken& cancel) {
    auto opening = open_with_redirects(start.url, start.headers, client.http(), cancel,
                                       options.body, options.agent_is_automatic(), file_expected);
    auto opened = co_await std::move(opening);
    if (!opened) co_return std::unexpected(std::move(opened.error()));
    Opened answer{.response = std::move(opened->response),
                  .headers = std::move(opened->headers),
                  .elapsed = opened->elapsed,
                  .client = std::move(client),
                  .browser = nullptr};
    co_return std::move(answer);
}

asio::awaitable<Probed<Opened>> open_as_browser(const DownloadOptions& options,
                                                const Start& start, PlainClient plain,
                                                bool file_expected,
                                                const CancellationToken& cancel) {
    auto opening = open_on_browser_client(options, start.url, start.headers, file_expected, cancel);
    auto opened = co_await std::move(opening);
    if (!opened) co_return std::unexpected(std::move(opened.error()));
    Opened answer{.response = std::move(opened->answer.response),
                  .headers = std::move(opened->answer.headers),
                  .elapsed = opened->elapsed,
                  .client = std::move(plain),
                  .browser = std::move(opened->client)};
    co_return std::move(answer);
}

// The opening with its two fall-backs: once more with the fallback agent
// after a 403, and once on the browser-like client after a bot check or a
// 412, unless a resolver's address or a request body is in play.
asio::awaitable<Probed<Opened>> open_link(const DownloadOptions& options, const Start& start,
                                          const ProbeScope& scope, bool file_expected,
                                          const CancellationToken& cancel) {
    // Every client here is for the same address: one answer of the proxy
    // script serves them all.
    auto asking_script = ask_proxy_script(options, start.url, cancel);
    const ScriptAnswer asked = co_await std::move(asking_script);
    auto client = build_client(options, start.url, scope.get_set, scope.server, true, asked);
    if (!client) co_return std::unexpected(std::move(client.error()));
    auto opening = open_plain(options, start, *client, file_expected, cancel);
    Probed<Opened> opened = co_await std::move(opening);
    if (!opened && is_forbidden(opened.error()) && options.fallback_agent) {
        DownloadOptions as_program = options;
        as_program.user_agent = *options.fallback_agent;
        as_program.fallback_agent.reset();
        auto second = build_client(as_program, start.url, scope.get_set, scope.server, true, asked);
        if (!second) co_return std::unexpected(std::move(second.error()));
        auto again = open_plain(as_program, start, std::move(*second), file_expected, cancel);
        opened = co_await std::move(again);
    }
    if (opened || !needs_browser_retry(opened.error()) || start.unlocked || options.body)
        co_return opened;
    // The browser-like client presents a browser, not the fallback agent.
    auto retrying = open_as_browser(options, start, std::move(*client), file_expected, cancel);
    co_return co_await std::move(retrying);
}

// What the answer says of the file's size, and whether it starts at byte 0.
struct Extent {
    std::optional<std::uint64_t> size;
    bool from_start = true;
};

Probed<Extent> extent_of(const Response& response) {
    if (response.head.status != 206) return Extent{.size = response.body.content_length()};
    auto range = parse_content_range(response.head.headers);
    if (!range) return std::unexpected(std::move(range.error()));
    return Extent{.size = range->total, .from_start = range->start == 0};
}

std::optional<std::string_view> suggested(const std::optional<FirstRequestHint>& unlocked) {
    if (unlocked && unlocked->suggested_name) return std::string_view(*unlocked->suggested_name);
    return std::nullopt;
}

// The web-page check and the type sniff on an answer that may be handed
// on; both leave what they read in front of the body. Answers the name.
asio::awaitable<Probed<std::string>> inspect(Response& response, const DownloadOptions& options,
                                             std::optional<std::string_view> suggested_name,
                                             std::string name, const CancellationToken& cancel) {
    if (expects_binary_body(options.reported_type, name)) {
        auto peeking = peek_body(response.body, cancel, page_check_bytes);
        auto bytes = co_await std::move(peeking);
        if (!bytes) co_return std::unexpected(std::move(bytes.error()));
        if (looks_like_html(*bytes)) co_return std::unexpected(DownloadError(DownloadError::WebPage{}));
    }
    if (needs_type_sniff(response.head, suggested_name)) {
        auto peeking = peek_body(response.body, cancel, sniff_bytes);
        auto bytes = co_await std::move(peeking);
        if (!bytes) co_return std::unexpected(std::move(bytes.error()));
        if (const auto extension = sniff_extension(*bytes))
            name = file_name_for_response(response.head, *extension, suggested_name, options);
    }
    co_return std::move(name);
}

asio::awaitable<Probed<LinkAnswer>> probe_http(Start start, const DownloadOptions& options,
                                               const CancellationToken& cancel) {
    // A download started from the link matches its continuation by this.
    const std::string link = start.url.text();
    auto resolving = ask_resolver(std::move(start), options, cancel);
    auto resolved = co_await std::move(resolving);
    if (!resolved) co_return std::unexpected(std::move(resolved.error()));

    ProbeScope scope;
    std::optional<std::string_view> type;
    if (options.reported_type) type = *options.reported_type;
    const bool file_expected =
        expects_file(type, options.reported_size, std::nullopt, resolved->url);
    auto opening = open_link(options, *resolved, scope, file_expected, cancel);
    auto opened = co_await std::move(opening);
    if (!opened) co_return std::unexpected(std::move(opened.error()));

    Response& response = opened->response;
    note_connection(*scope.server, response.connection);
    scope.server->note_answer(response.head);
    auto extent = extent_of(response);
    if (!extent) co_return std::unexpected(std::move(extent.error()));

    const std::optional<FirstRequestHint>& unlocked = resolved->unlocked;
    const std::optional<std::string_view> suggested_name = suggested(unlocked);
    std::string name = file_name_for_response(response.head, std::nullopt, suggested_name, options);
    if (extent->from_start) {
        auto inspecting = inspect(response, options, suggested_name, std::move(name), cancel);
        auto inspected = co_await std::move(inspecting);
        if (!inspected) co_return std::unexpected(std::move(inspected.error()));
        name = std::move(*inspected);
    }

    const HeaderList& headers = response.head.headers;
    LinkAnswer answer{
        .size = extent->size,
        .url = response.head.url,
        .file_name = std::move(name),
        .server = scope.server->snapshot(),
        .is_web_page = is_html_response(headers) && !headers.contains("Content-Disposition"),
        .continuation = std::nullopt};
    if (!answer.size && unlocked) answer.size = unlocked->size;
    if (extent->from_start) {
        answer.continuation = PrefetchedAnswer{.address = link,
                                               .answered_at = Clock::now(),
                                               .response = std::move(response),
                                               .request_headers = std::move(opened->headers),
                                               .elapsed = opened->elapsed,
                                               .client = std::move(opened->client),
                                               .get_set = scope.get_set,
                                               .server = scope.server,
                                               .browser_client = std::move(opened->browser),
                                               .hint = unlocked};
    }
    co_return std::move(answer);
}

}  // namespace

asio::awaitable<std::expected<LinkAnswer, DownloadError>> probe_link(Url address,
                                                                     HeaderMap headers,
                                                                     DownloadOptions options,
                                                                     CancellationToken cancel) {
    if (is_ftp_url(address)) {
        auto probing = detail::probe_ftp(std::move(address), std::move(headers), options, cancel);
        co_return co_await std::move(probing);
    }
    Start start{.url = std::move(address), .headers = std::move(headers), .unlocked = std::nullopt};
    auto probing = probe_http(std::move(start), options, cancel);
    co_return co_await std::move(probing);
}

}  // namespace harvel::engine

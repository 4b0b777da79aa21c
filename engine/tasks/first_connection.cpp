// The stage's order: a fitting earlier answer, the link resolver, the first
// request, then the browser's own end address and the browser-like client.

#include "engine/tasks/first_connection.h"

#include <string>
#include <utility>
#include <variant>

#include "engine/http/redirect_headers.h"
#include "engine/http/request_build.h"
#include "engine/http/retry_rules.h"
#include "engine/http/web_page.h"
#include "engine/net/browser_client_for_download.h"
#include "engine/request/browserlike_request.h"
#include "engine/request/download_client.h"
#include "engine/request/download_context.h"
#include "engine/request/link_resolver.h"
#include "engine/tasks/first_request.h"
#include "i18n/tr.h"

namespace harvel::engine {

namespace {

using Clock = std::chrono::steady_clock;

// What the information window learned stays good for this long: long
// enough to read its dialog, short enough that a link has not expired.
constexpr std::chrono::seconds prefetch_lifetime{900};

constexpr std::string_view prefetched_line =
    "Connection 1: continuing from the answer the file's information window got";

DownloadError cancelled() { return DownloadError::Cancelled{}; }

// Addresses go to the log without their password.
std::string shown(const Url& url) { return url.without_password().text(); }

std::shared_ptr<ServerInfo> server_of(DownloadShared& shared) {
    if (auto server = shared.server()) return server;
    shared.set_server(std::make_shared<ServerInfo>());
    return shared.server();
}

FirstAnswer continue_prefetched(PrefetchedAnswer answer, DownloadShared& shared) {
    shared.log_text(prefetched_line);
    if (answer.server) shared.set_server(answer.server);
    if (!answer.get_set) answer.get_set = std::make_shared<GetSet>();
    return FirstAnswer{.response = std::move(answer.response),
                       .request_headers = std::move(answer.request_headers),
                       .elapsed = answer.elapsed,
                       .plain_client = std::move(answer.client),
                       .browser_client = std::move(answer.browser_client),
                       .hint = std::move(answer.hint),
                       .get_set = std::move(answer.get_set)};
}

FirstAnswer answer_of(RequestOutcome outcome, PlainClient client, bool asked_as_program,
                      const FirstRequestScope& scope, std::optional<FirstRequestHint> hint) {
    return FirstAnswer{.response = std::move(outcome.response),
                       .request_headers = std::move(outcome.headers),
                       .elapsed = outcome.elapsed,
                       .plain_client = std::move(client),
                       .browser_client = nullptr,
                       .hint = std::move(hint),
                       .get_set = scope.get_set,
                       .asked_as_program = asked_as_program};
}

// Nothing, or the resolver's hint (logged in its own words); its failure is
// the download's Site error.
asio::awaitable<std::expected<std::optional<FirstRequestHint>, DownloadError>> ask_resolver(
    std::shared_ptr<LinkResolver> resolver, Url url, std::shared_ptr<DownloadShared> shared,
    CancellationToken cancel) {
    auto report = resolver_report_sink(shared, resolver->name());
    auto asking = resolver->ask(std::move(url), std::move(report), cancel);
    LinkResolver::Answer answer = co_await std::move(asking);
    shared->set_resolver_report(std::nullopt);
    if (cancel.is_cancelled()) co_return std::unexpected(cancelled());
    if (auto* failure = std::get_if<SiteError>(&answer))
        co_return std::unexpected(DownloadError(DownloadError::Site{std::move(*failure)}));
    if (auto* hint = std::get_if<FirstRequestHint>(&answer)) {
        shared->log_line(resolver->describe(*hint));
        co_return std::optional<FirstRequestHint>(std::move(*hint));
    }
    co_return std::optional<FirstRequestHint>();
}

// The refusals after which the address the browser's own download ended at
// may still serve the file.
bool browser_address_may_help(const DownloadError& error) {
    if (error.is<DownloadError::WebPage>()) return true;
    const auto* status = error.get<DownloadError::HttpStatus>();
    if (!status) return false;
    const std::uint16_t s = status->status;
    return s == 401 || s == 403 || s == 404 || s == 410 || s == 412;
}

// The first request once more, through the browser-like client.
asio::awaitable<std::expected<FirstAnswer, DownloadError>> ask_as_browser(
    const DownloadOptions& options, Url url, HeaderMap headers, PlainClient plain,
    FirstRequestScope scope) {
    auto opening = open_on_browser_client(options, url, headers, scope.file_expected, scope.cancel);
    auto opened = co_await std::move(opening);
    if (!opened) {
        const DownloadError& error = opened.error();
        if (!error.is<DownloadError::Cancelled>() && !error.is<DownloadError::Route>())
            scope.shared->log_line(i18n::format_named(i18n::tr("{address}, asked the way a browser connects: {error}"),
                                                      {{"address", shown(url)}, {"error", error.text()}}));
        co_return std::unexpected(error);
    }
    scope.shared->log_line(i18n::format_named(
        i18n::tr("{address}: the browser-like connection got through; downloading on it, one connection"),
        {{"address", shown(url)}}));
    FirstAnswer first{.response = std::move(opened->answer.response),
                      .request_headers = std::move(opened->answer.headers),
                      .elapsed = opened->elapsed,
                      .plain_client = std::move(plain),
                      .browser_client = std::move(opened->client),
                      .hint = std::nullopt,
                      .get_set = scope.get_set};
    co_return first;
}

}  // namespace

namespace {

// The destination's file name when the request names a file.
std::optional<std::string> named_file(const Destination& destination) {
    if (const auto* exact = std::get_if<Destination::ExactFile>(&destination.where))
        return exact->path.filename().string();
    if (const auto* named = std::get_if<Destination::NamedFile>(&destination.where))
        return named->path.filename().string();
    return std::nullopt;
}

}  // namespace

bool file_expected_for(const DownloadRequest& request, const DownloadOptions& options) {
    const std::optional<std::string> name = named_file(request.destination);
    std::optional<std::string_view> name_view;
    if (name) name_view = *name;
    std::optional<std::string_view> type;
    if (options.reported_type) type = *options.reported_type;
    return expects_file(type, options.reported_size, name_view, request.url);
}

bool prefetched_fits(const PrefetchedAnswer& answer, const Url& address, bool file_expected,
                     Clock::time_point now) {
    if (answer.address != address.text()) return false;
    if (std::chrono::duration_cast<std::chrono::seconds>(now - answer.answered_at) >=
        prefetch_lifetime)
        return false;
    const HeaderList& headers = answer.response.head.headers;
    const bool page = is_html_response(headers) && !headers.contains("Content-Disposition");
    return !(file_expected && page);
}

asio::awaitable<std::expected<FirstAnswer, DownloadError>> first_connection(
    DownloadRequest request, DownloadOptions& options, std::optional<PrefetchedAnswer> prefetched,
    std::shared_ptr<DownloadShared> shared, CancellationToken cancel) {
    shared->limiter.set_rate(options.speed_limit);
    shared->touch_connection(0);
    const bool file_expected = file_expected_for(request, options);

    if (prefetched && prefetched_fits(*prefetched, request.url, file_expected, Clock::now()))
        co_return continue_prefetched(std::move(*prefetched), *shared);
    prefetched.reset();

    Url url = request.url;
    HeaderMap headers = request.headers;
    std::optional<FirstRequestHint> hint;
    const bool web_scheme = url.scheme() == "http" || url.scheme() == "https";
    if (options.link_resolver && !options.body && web_scheme) {
        auto asking = ask_resolver(options.link_resolver, url, shared, cancel);
        auto asked = co_await std::move(asking);
        if (!asked) co_return std::unexpected(std::move(asked.error()));
        hint = std::move(*asked);
    }
    if (hint) {
        url = hint->url;
        headers = hint->headers;
    }
    if (options.first_bytes && *options.first_bytes != 0 && !options.body)
        headers.insert_or_assign("Range", range_header(0, *options.first_bytes));

    DownloadOptions before = options;
    const std::string agent_before = options.user_agent;
    const FirstRequestScope scope{.shared = shared,
                                  .get_set = std::make_shared<GetSet>(),
                                  .server = server_of(*shared),
                                  .cancel = cancel,
                                  .file_expected = file_expected};
    auto sending = with_agent_fallback(options, url, headers, scope);
    auto sent = co_await std::move(sending);
    if (!sent) co_return std::unexpected(std::move(sent.error()));
    if (sent->outcome) {
        co_return answer_of(std::move(*sent->outcome), std::move(sent->client),
                            sent->asked_as_program, scope, std::move(hint));
    }
    const DownloadError first_error = sent->outcome.error();
    const bool plain_first = !hint && !options.body;

    const std::optional<Url> browser_url = options.browser_final_url;
    if (plain_first && browser_address_may_help(first_error) && browser_url &&
        browser_url->text() != url.text()) {
        shared->log_line(i18n::format_named(
            i18n::tr("{address}: {error}; asking where the browser's download ended ({browser_address})"),
            {{"address", shown(url)}, {"error", first_error.text()}, {"browser_address", shown(*browser_url)}}));
        headers = strip_headers_on_redirect(headers, url, *browser_url);
        auto asking = with_agent_fallback(before, *browser_url, headers, scope);
        auto at_browser = co_await std::move(asking);
        if (at_browser && at_browser->outcome) {
            options = std::move(before);
            co_return answer_of(std::move(*at_browser->outcome), std::move(at_browser->client),
                                at_browser->asked_as_program, scope, std::nullopt);
        }
        const DownloadError error = at_browser ? at_browser->outcome.error() : at_browser.error();
        if (error.is<DownloadError::Cancelled>()) co_return std::unexpected(error);
        shared->log_line(
            i18n::format_named(i18n::tr("{address}: {error}"),
                               {{"address", shown(*browser_url)}, {"error", error.text()}}));
    }

    if (plain_first && needs_browser_retry(first_error)) {
        // The browser-like client presents a browser, not the program.
        if (sent->asked_as_program) options.user_agent = agent_before;
        shared->log_line(i18n::format_named(i18n::tr("{address}: {error}; asking once more the way a browser connects"),
                                            {{"address", shown(url)}, {"error", first_error.text()}}));
        auto asking = ask_as_browser(options, url, headers, std::move(sent->client), scope);
        co_return co_await std::move(asking);
    }
    co_return std::unexpected(first_error);
}

}  // namespace harvel::engine

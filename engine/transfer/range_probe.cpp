// The probe as one request for byte 0 through the request step; only a 206
// with the expected total passes, its headers handed back without Range.

#include "engine/transfer/range_probe.h"

#include <utility>

#include "engine/download.h"
#include "engine/http/content_range.h"
#include "engine/request/link_resolver.h"
#include "engine/request/request_step.h"

namespace harvel::engine {

namespace {

// Whether the answer is the first byte of a file of `expected_size`; where
// the range starts does not matter, only that ranges work and the size holds.
bool is_expected_partial(const Response& response, std::uint64_t expected_size) {
    if (response.head.status != 206) return false;
    const auto range = parse_content_range(response.head.headers);
    return range && range->total && *range->total == expected_size;
}

// The resolver's hint replaces the address and headers to check; its
// failure or silence leaves them as given, unlogged.
asio::awaitable<void> ask_resolver(LinkResolver& resolver, Url& url, HeaderMap& headers,
                                   const CancellationToken& cancel,
                                   const std::shared_ptr<DownloadShared>& shared) {
    auto report = shared ? resolver_report_sink(shared, resolver.name())
                         : LinkResolver::ReportSink([](std::string, std::optional<float>) {});
    auto asking = resolver.ask(url, std::move(report), cancel);
    LinkResolver::Answer answer = co_await std::move(asking);
    if (shared) shared->set_resolver_report(std::nullopt);
    if (cancel.is_cancelled()) co_return;
    auto* hint = std::get_if<FirstRequestHint>(&answer);
    if (!hint) co_return;
    if (shared) shared->log_line(resolver.describe(*hint));
    url = std::move(hint->url);
    headers = std::move(hint->headers);
}

}  // namespace

asio::awaitable<std::optional<ProbeResult>> probe_range(
    std::optional<std::vector<std::uint8_t>> body, std::uint64_t expected_size,
    std::shared_ptr<LinkResolver> resolver, PlainClient client, Url url, HeaderMap headers,
    CancellationToken cancel, std::shared_ptr<DownloadShared> shared, bool automatic_agent) {
    if (resolver && !body) {
        auto asking = ask_resolver(*resolver, url, headers, cancel, shared);
        co_await std::move(asking);
        if (cancel.is_cancelled()) co_return std::nullopt;
    }
    headers.insert_or_assign("Range", "bytes=0-0");
    auto stepping = request_step(client.http(), std::move(cancel), std::move(url),
                                 std::move(headers), std::move(body), automatic_agent, false);
    auto outcome = co_await std::move(stepping);
    if (!outcome) co_return std::nullopt;
    if (client.server()) note_connection(*client.server(), outcome->response.connection);
    if (!is_expected_partial(outcome->response, expected_size)) co_return std::nullopt;

    outcome->headers.erase("Range");
    ProbeResult result{outcome->response.head.url, std::move(outcome->headers)};
    co_return std::optional<ProbeResult>(std::move(result));
}

}  // namespace harvel::engine

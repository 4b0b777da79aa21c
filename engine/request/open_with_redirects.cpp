// The request step run once and its outcome repacked: the answer, the
// headers it ended with, and the time it took.

#include "engine/request/open_with_redirects.h"

#include "engine/request/request_step.h"

namespace harvel::engine {

asio::awaitable<std::expected<OpenedAnswer, DownloadError>> open_with_redirects(
    Url url, HeaderMap headers, HttpClient client, CancellationToken cancel,
    std::optional<std::vector<std::uint8_t>> post_body, bool agent_is_automatic,
    bool expects_file) {
    auto stepping =
        request_step(std::move(client), std::move(cancel), std::move(url), std::move(headers),
                     std::move(post_body), agent_is_automatic, expects_file);
    auto outcome = co_await std::move(stepping);
    if (!outcome) co_return std::unexpected(std::move(outcome.error()));
    OpenedAnswer opened{.response = std::move(outcome->response),
                        .headers = std::move(outcome->headers),
                        .elapsed = outcome->elapsed};
    co_return std::move(opened);
}

}  // namespace harvel::engine

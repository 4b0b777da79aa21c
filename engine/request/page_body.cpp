// The reads stop at their limit and every peek puts its bytes back; a body
// whose first kilobyte looks like HTML is refused as a web page.

#include "engine/request/page_body.h"

#include <algorithm>

#include "engine/http/web_page.h"
#include "engine/request/client_waits.h"

namespace harvel::engine {

asio::awaitable<std::expected<Chunk, DownloadError>> read_page_body(Response answer,
                                                                    CancellationToken cancel,
                                                                    std::size_t limit) {
    auto reading = read_page_body(std::move(answer.body), std::move(cancel), limit);
    co_return co_await std::move(reading);
}

asio::awaitable<std::expected<Chunk, DownloadError>> read_page_body(Body body,
                                                                    CancellationToken cancel,
                                                                    std::size_t limit) {
    Chunk bytes;
    while (bytes.size() < limit) {
        auto reading = await_body_chunk(body, cancel);
        auto chunk = co_await std::move(reading);
        if (!chunk) co_return std::unexpected(std::move(chunk.error()));
        if (!*chunk) break;
        // Only the wanted bytes are kept, so a page never holds more than
        // its limit.
        const std::size_t wanted = std::min((*chunk)->size(), limit - bytes.size());
        bytes.insert(bytes.end(), (*chunk)->begin(), (*chunk)->begin() + wanted);
    }
    co_return std::move(bytes);
}

asio::awaitable<std::expected<Chunk, DownloadError>> peek_body(Body& body,
                                                               const CancellationToken& cancel,
                                                               std::size_t count) {
    Chunk bytes;
    while (bytes.size() < count) {
        auto reading = await_body_chunk(body, cancel);
        auto chunk = co_await std::move(reading);
        if (!chunk) {
            body.put_back(std::move(bytes));
            co_return std::unexpected(std::move(chunk.error()));
        }
        if (!*chunk) break;
        bytes.insert(bytes.end(), (*chunk)->begin(), (*chunk)->end());
    }
    body.put_back(bytes);
    co_return std::move(bytes);
}

asio::awaitable<std::expected<std::unique_ptr<ResponseBody>, DownloadError>> reject_web_page(
    std::unique_ptr<ResponseBody> body, CancellationToken cancel) {
    // Enough for a page's doctype, comments and opening tags before the
    // first bytes a file would show.
    constexpr std::size_t page_check_bytes = 1024;
    auto reading = read_body_prefix(std::move(body), page_check_bytes, cancel);
    auto prefixed = co_await std::move(reading);
    if (!prefixed) co_return std::unexpected(std::move(prefixed.error()));
    if (looks_like_html((*prefixed)->kept()))
        co_return std::unexpected(DownloadError(DownloadError::WebPage{}));
    std::unique_ptr<ResponseBody> kept = std::move(*prefixed);
    co_return std::move(kept);
}

}  // namespace harvel::engine

// The prefixed body that serves its kept bytes first, the reading of such a
// prefix, and a release that is skipped once the download is cancelled.

#include "engine/request/response_body.h"

namespace harvel::engine {

asio::awaitable<BodyRead> PrefixedBody::next_chunk(const CancellationToken& cancel) {
    if (kept_) {
        Chunk kept = std::move(*kept_);
        kept_.reset();
        if (!kept.empty()) co_return std::optional<Chunk>(std::move(kept));
    }
    co_return co_await inner_->next_chunk(cancel);
}

bool PrefixedBody::write_directly(std::shared_ptr<DirectSink> sink, std::uint64_t offset) {
    if (kept_ && !kept_->empty()) return false;
    return inner_->write_directly(std::move(sink), offset);
}

asio::awaitable<void> PrefixedBody::release(bool ended, const CancellationToken& cancel) {
    kept_.reset();
    co_await inner_->release(ended, cancel);
}

std::span<const std::uint8_t> PrefixedBody::kept() const {
    if (!kept_) return {};
    return *kept_;
}

namespace {

asio::awaitable<BodyRead> cancelled_read() {
    co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
}

}  // namespace

asio::awaitable<BodyRead> next_chunk_or_cancel(ResponseBody& body,
                                               const CancellationToken& cancel) {
    // The body's own read is what the caller waits on, with no frame of
    // this function's held beside it.
    if (cancel.is_cancelled()) return cancelled_read();
    return body.next_chunk(cancel);
}

asio::awaitable<std::expected<std::unique_ptr<PrefixedBody>, DownloadError>> read_body_prefix(
    std::unique_ptr<ResponseBody> body, std::size_t limit, const CancellationToken& cancel) {
    Chunk kept;
    while (kept.size() < limit) {
        auto reading = next_chunk_or_cancel(*body, cancel);
        BodyRead chunk = co_await std::move(reading);
        if (!chunk) co_return std::unexpected(std::move(chunk.error()));
        if (!*chunk) break;
        kept.insert(kept.end(), (*chunk)->begin(), (*chunk)->end());
    }
    auto prefixed = std::make_unique<PrefixedBody>(std::move(kept), std::move(body));
    co_return prefixed;
}

}  // namespace harvel::engine

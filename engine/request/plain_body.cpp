// Empty chunks skipped, a cancel told apart from a failure, and a release
// that reads once more before it drops a body not read to its end.

#include "engine/request/plain_body.h"

#include "engine/http/curl_error.h"

namespace harvel::engine {

asio::awaitable<BodyRead> PlainBody::next_chunk(const CancellationToken& cancel) {
    for (;;) {
        auto reading = body_.next_chunk(cancel);
        ChunkResult chunk = co_await std::move(reading);
        if (!chunk) {
            if (is_cancelled_error(chunk.error()) && cancel.is_cancelled()) {
                co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
            }
            if (kind_ == Kind::BrowserLike) {
                const ConnectionFailure reason =
                    chunk.error().timed_out ? ConnectionFailure::TimedOut : ConnectionFailure::Lost;
                co_return std::unexpected(DownloadError::from_io_chain(reason, chunk.error()));
            }
            co_return std::unexpected(DownloadError::from_client(std::move(chunk.error())));
        }
        if (!*chunk || !(*chunk)->empty() || direct_) co_return std::move(*chunk);
    }
}

bool PlainBody::write_directly(std::shared_ptr<DirectSink> sink, std::uint64_t offset) {
    direct_ = body_.write_directly(std::move(sink), offset);
    return direct_;
}

asio::awaitable<void> PlainBody::release(bool ended, const CancellationToken& cancel) {
    if (!ended) {
        auto reading = body_.next_chunk(cancel);
        co_await std::move(reading);
    }
    body_ = Body();
}

}  // namespace harvel::engine

#include "engine/response_body.h"

namespace harvel::engine {

asio::awaitable<BodyRead> PrefixedBody::next_chunk(const CancellationToken& cancel) {
    if (kept_) {
        Chunk kept = std::move(*kept_);
        kept_.reset();
        if (!kept.empty()) co_return std::optional<Chunk>(std::move(kept));
    }
    co_return co_await inner_->next_chunk(cancel);
}

asio::awaitable<void> PrefixedBody::release(bool ended, const CancellationToken& cancel) {
    kept_.reset();
    co_await inner_->release(ended, cancel);
}

asio::awaitable<BodyRead> next_chunk_or_cancel(ResponseBody& body, const CancellationToken& cancel) {
    if (cancel.is_cancelled()) co_return std::unexpected(DownloadError(DownloadError::Cancelled{}));
    co_return co_await body.next_chunk(cancel);
}

}  // namespace harvel::engine

// A chunk put back in front of the transfer's queue, and the cancel that
// every way out leads through: drop, move-over or an explicit cancel.

#include "engine/http/body.h"

#include "engine/http/curl_transfer.h"

namespace harvel::engine {

Body::Body(std::shared_ptr<CurlTransfer> transfer, std::optional<std::uint64_t> content_length)
    : transfer_(std::move(transfer)), content_length_(content_length) {}

Body& Body::operator=(Body&& other) noexcept {
    if (this != &other) {
        cancel();
        transfer_ = std::move(other.transfer_);
        content_length_ = other.content_length_;
        front_ = std::move(other.front_);
        other.front_.reset();
    }
    return *this;
}

Body::~Body() { cancel(); }

asio::awaitable<ChunkResult> Body::next_chunk() { return next_chunk(CancellationToken()); }

asio::awaitable<ChunkResult> Body::next_chunk(CancellationToken cancel) {
    // Straight to the transfer's read while nothing was put back: hundreds
    // of connections wait there, and a frame of this body's beside each
    // would be held as long.
    if (transfer_ && !front_) return transfer_->next_chunk(std::move(cancel));
    // Captures nothing: the frame holds the body and the token alone.
    auto read_front = [](Body& body, CancellationToken token) -> asio::awaitable<ChunkResult> {
        if (body.front_) {
            std::optional<Chunk> front = std::move(body.front_);
            body.front_.reset();
            if (!front->empty()) co_return ChunkResult(std::move(front));
        }
        if (!body.transfer_) co_return ChunkResult(std::optional<Chunk>());
        auto reading = body.transfer_->next_chunk(std::move(token));
        co_return co_await std::move(reading);
    };
    return read_front(*this, std::move(cancel));
}

void Body::put_back(Chunk bytes) { front_ = std::move(bytes); }

void Body::cancel() {
    front_.reset();
    if (transfer_) transfer_->abort();
}

bool Body::write_directly(std::shared_ptr<DirectSink> sink, std::uint64_t offset) {
    if (!transfer_ || (front_ && !front_->empty())) return false;
    transfer_->write_directly(std::move(sink), offset);
    return true;
}

std::uint64_t Body::direct_bytes() const { return transfer_ ? transfer_->direct_bytes() : 0; }

std::size_t Body::queue_limit() const { return transfer_ ? transfer_->queue().limit() : 0; }

std::size_t Body::peak_queued_bytes() const {
    return transfer_ ? transfer_->queue().peak_bytes() : 0;
}

}  // namespace harvel::engine

namespace harvel::engine {

std::size_t Body::pauses() const { return transfer_ ? transfer_->queue().pauses() : 0; }

}  // namespace harvel::engine

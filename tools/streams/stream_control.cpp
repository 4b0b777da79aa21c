/*
 * Hands a job's cancel and speed limit to the transfer in its slots. Each slot is copied under its
 * own mutex and the copy is used once that lock is released, so no slot stays locked during a call
 * into the engine.
 */
#include "tools/streams/stream_control.h"

namespace harvel::tools {

StreamControl::StreamControl(std::optional<std::uint64_t> own_limit)
    : limiter_(std::make_shared<engine::Limiter>(own_limit)), own_limit_(own_limit) {}

std::optional<std::uint64_t> StreamControl::speed_limit() const {
    std::lock_guard lock(limit_mutex_);
    return own_limit_;
}

void StreamControl::set_speed_limit(std::optional<std::uint64_t> limit) {
    {
        std::lock_guard lock(limit_mutex_);
        own_limit_ = limit;
    }
    limiter_->set_rate(limit);
    std::optional<engine::DownloadHandle> download;
    {
        std::lock_guard lock(download_mutex_);
        download = download_;
    }
    // Outside the slot's lock: the engine takes locks of its own.
    if (download) engine::Download::set_speed_limit(*download, limit);
}

void StreamControl::cancel() {
    // The owner may clear the slot as soon as the lock is gone; the local copy can still be
    // cancelled.
    std::optional<engine::DownloadHandle> download;
    {
        std::lock_guard lock(download_mutex_);
        download = download_;
    }
    if (download) engine::Download::cancel(*download);
    std::optional<engine::CancellationToken> token;
    {
        std::lock_guard lock(token_mutex_);
        token = pieces_token_;
    }
    if (token) token->cancel();
}

void StreamControl::set_pieces_token(std::optional<engine::CancellationToken> token) {
    // Set before the slot changes, so for a moment busy() can be true with no token stored yet.
    busy_ = token.has_value();
    std::lock_guard lock(token_mutex_);
    pieces_token_ = std::move(token);
}

void StreamControl::set_download(std::optional<engine::DownloadHandle> download) {
    std::lock_guard lock(download_mutex_);
    download_ = std::move(download);
}

}  // namespace harvel::tools

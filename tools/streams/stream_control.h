#pragma once
// The one place a tool job's controls reach its current transfer: cancel
// and the job's own speed limit go to whichever engine download or pieces
// transfer the job runs at the moment, and to the next one it starts.
// Shared by the job's handle, the job's thread and the gallery job; each
// slot is locked only for the moment it is read or changed, never two at
// once, so the window thread never waits on a transfer.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "engine/transfer/limiter.h"

namespace harvel::tools {

class StreamControl {
  public:
    explicit StreamControl(std::optional<std::uint64_t> own_limit);
    StreamControl(const StreamControl&) = delete;
    StreamControl& operator=(const StreamControl&) = delete;

    // Bytes per second; none for no limit. New transfers start with it.
    std::optional<std::uint64_t> speed_limit() const;
    // Reaches the limiter the pieces draw from and the running download.
    void set_speed_limit(std::optional<std::uint64_t> limit);
    // Cancels the running download, then the pieces; the slots stay as
    // they are until the transfer's owner clears them.
    void cancel();

    // Stores the pieces transfer's token (dropping, not cancelling, any
    // earlier one); busy while one is stored.
    void set_pieces_token(std::optional<engine::CancellationToken> token);
    void set_download(std::optional<engine::DownloadHandle> download);
    void set_busy(bool busy) { busy_ = busy; }
    bool busy() const { return busy_; }

    // The job's own limiter, shared with the pieces downloader.
    const std::shared_ptr<engine::Limiter>& limiter() const { return limiter_; }

  private:
    const std::shared_ptr<engine::Limiter> limiter_;
    mutable std::mutex download_mutex_;
    std::optional<engine::DownloadHandle> download_;
    mutable std::mutex token_mutex_;
    std::optional<engine::CancellationToken> pieces_token_;
    mutable std::mutex limit_mutex_;
    std::optional<std::uint64_t> own_limit_;
    std::atomic<bool> busy_{false};
};

}  // namespace harvel::tools

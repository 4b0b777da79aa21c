#pragma once
// Ctrl+C (or another stop signal) while a tool job runs: noted here, so the
// command that follows the job cancels it, waits for yt-dlp and its ffmpeg
// to be gone and ends as stopped, instead of the signal ending the process
// and leaving the children behind.

#include <asio/any_io_executor.hpp>
#include <asio/signal_set.hpp>

#include <atomic>
#include <memory>

namespace harvel::cli {

class StopRequest {
public:
    explicit StopRequest(const asio::any_io_executor& executor);
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;
    // The signals end the process again from here on.
    ~StopRequest();

    bool asked() const { return asked_->load(); }
    // Set once a stop was asked; lives as long as this request.
    const std::atomic<bool>& flag() const { return *asked_; }

private:
    std::shared_ptr<std::atomic<bool>> asked_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<asio::signal_set> watch_;
};

}  // namespace harvel::cli

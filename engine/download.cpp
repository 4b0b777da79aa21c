// The shared state's server record, set once, and the snapshot: progress
// copied under its lock, with the bytes still queued for the disk counted.

#include "engine/download.h"

#include <algorithm>

namespace harvel::engine {

namespace {

std::uint64_t next_download_id() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1) + 1;
}

}  // namespace

DownloadShared::DownloadShared(Url url) : id(next_download_id()) { progress.url = std::move(url); }

void DownloadShared::set_server(std::shared_ptr<ServerInfo> server) {
    std::lock_guard lock(server_mutex_);
    if (!server_) server_ = std::move(server);
}

std::shared_ptr<ServerInfo> DownloadShared::server() const {
    std::lock_guard lock(server_mutex_);
    return server_;
}

namespace Download {

DownloadSnapshot snapshot(const DownloadHandle& handle) {
    auto& shared = *handle.shared;
    DownloadSnapshot copy;
    {
        std::lock_guard lock(shared.progress_mutex);
        static_cast<DownloadProgress&>(copy) = shared.progress;
    }
    if (auto server = shared.server()) copy.server = server->snapshot();
    if (auto segments = shared.planner.saved_segments_with(shared.pending)) {
        copy.segments = std::move(segments->segments);
        std::uint64_t written = 0;
        for (const auto& segment : copy.segments) written += segment.done();
        // Bytes still queued for the disk count as downloaded too: read with
        // the segments at once, or a batch just written would be in neither.
        copy.downloaded = written + segments->pending;
    }
    if (copy.status == DownloadStatus::Verifying && copy.size && *copy.size != 0) {
        const double fraction =
            static_cast<double>(shared.verified.load()) / static_cast<double>(*copy.size);
        copy.fraction = std::min(fraction, 1.0);
    }
    return copy;
}

void set_speed_limit(const DownloadHandle& handle, std::optional<std::uint64_t> rate) {
    handle.shared->limiter.set_rate(rate);
}

bool has_speed_limit(const DownloadHandle& handle) {
    return handle.shared->limiter.rate().has_value();
}

void cancel(const DownloadHandle& handle) { handle.cancel.cancel(); }

}  // namespace Download

}  // namespace harvel::engine

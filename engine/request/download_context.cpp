// The shared address set under its lock, the range verdict settled once by
// whichever worker learns it first, and a copy of the current request.

#include "engine/request/download_context.h"

namespace harvel::engine {

bool GetSet::contains(const Url& url) const {
    std::lock_guard lock(mutex_);
    return addresses_.contains(url.text());
}

void GetSet::insert(const Url& url) {
    std::lock_guard lock(mutex_);
    addresses_.insert(url.text());
}

void GetSet::erase(const Url& url) {
    std::lock_guard lock(mutex_);
    addresses_.erase(url.text());
}

void record_range_support(DownloadContext& context, RangeSupport verdict) {
    RangeSupport expected = RangeSupport::Unknown;
    if (!context.range_support.compare_exchange_strong(expected, verdict)) return;
    std::lock_guard lock(context.shared->progress_mutex);
    context.shared->progress.resumable = verdict == RangeSupport::Confirmed ? 1 : 0;
}

CurrentRequest current_request_copy(DownloadContext& context) {
    std::lock_guard lock(context.current_request_mutex);
    return context.current_request;
}

std::shared_ptr<const CurrentRequest> current_request_shared(DownloadContext& context) {
    std::lock_guard lock(context.current_request_mutex);
    const CurrentRequest& now = context.current_request;
    const auto& kept = context.shared_request;
    // A refresh counts a new generation; the address is compared as well,
    // since it may be set in place before any job starts.
    if (!kept || kept->generation != now.generation || kept->final_url != now.final_url)
        context.shared_request = std::make_shared<const CurrentRequest>(now);
    return context.shared_request;
}

}  // namespace harvel::engine

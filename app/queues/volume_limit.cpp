// The download-volume limit: the frame that sees it used up stops every
// transfer and queues it, and the one that sees room again starts them.

#include <algorithm>

#include "app/core/app.h"
#include "app/queues/quota.h"
#include "logging/logger.h"
#include "model/notices/limit_notice_texts.h"

namespace harvel::app {
namespace {

// Multiplying by this 64-bit constant makes the whole product 64-bit, so the largest 32-bit
// megabyte setting cannot overflow; 200 MB becomes 209,715,200 bytes.
constexpr std::uint64_t bytes_per_mb = 1'048'576;
constexpr std::int64_t seconds_per_hour = 3600;

}  // namespace

void App::apply_volume_limit() {
    const Instant now = clock->now();
    // An hours setting of 0 counts as 1, so the window is never empty; 5 hours give 18,000
    // seconds.
    const std::chrono::seconds window{std::max<std::uint32_t>(settings.limits_hours, 1) * seconds_per_hour};
    // Runs with the limit switched off too, and before the used volume is read below, so this
    // frame's bytes already count in the comparison.
    speed_share.other_bytes += quota.record_usage(items, !running_rows_.empty(), now, window);
    const std::uint64_t limit = std::max<std::uint32_t>(settings.limits_mb, 1) * bytes_per_mb;
    const std::uint64_t used = settings.limits_on ? quota::used(quota, now, window) : 0;
    // `limit_reached` makes this branch run once, on the frame that reaches the limit; using
    // exactly the limit counts as reached.
    if (settings.limits_on && used >= limit && !limit_reached) {
        limit_reached = true;
        for (const auto& item : items) {
            // Rows without a job are passed over, so the later resume does not start downloads
            // that were not running.
            if (!item.job) continue;
            stop_download(item.id);
            // Each id goes in once; a duplicate would be started twice when there is room again.
            if (std::find(waiting_for_limit.begin(), waiting_for_limit.end(), item.id) == waiting_for_limit.end()) {
                waiting_for_limit.push_back(item.id);
            }
        }
        // A second pass, after the stops, marks the rows as queued, including ids that were on the
        // list before this frame.
        for (std::uint64_t id : waiting_for_limit) {
            if (model::Item* row = find_item(id)) row->status = model::Status::Queued;
        }
        if (settings.limits_warn) {
            // Rounded up, so that the notice does not name a moment before there is room: 90.2 s
            // becomes 91 s. A negative wait is raised to 0 below, before the cast to unsigned
            // could turn it into a huge number.
            const auto delay = std::chrono::ceil<std::chrono::seconds>(quota::wait(quota, now, limit, window));
            const auto [cap, resume] = model::limit_notice_texts(
                settings.limits_mb, settings.limits_hours,
                model::ResumeWait{.seconds = static_cast<std::uint64_t>(std::max<std::int64_t>(delay.count(), 0))},
                clock->local_now_secs());
            limit_notice = cap + "\n" + resume;
            if (windowless) logging::logger("harvel::app")->warn("{}", *limit_notice);
        }
        list_changed = true;
    } else if (limit_reached && (!settings.limits_on || used < limit)) {
        limit_reached = false;
        // The list is emptied before the first start, so the loop runs over its own copy whatever
        // a start does to the member. Rows are looked up by id each time, and ids whose row is
        // gone are dropped.
        const std::vector<std::uint64_t> waiting = std::exchange(waiting_for_limit, {});
        for (std::uint64_t id : waiting) {
            model::Item* row = find_item(id);
            if (!row) continue;
            row->status = model::Status::Stopped;
            start_download(id, false);
        }
        list_changed = true;
    } else if (limit_reached) {
        // A stopped run ends as Stopped; while the limit holds it, it waits.
        for (std::uint64_t id : waiting_for_limit) {
            model::Item* row = find_item(id);
            // A row that still has its job is left alone until the job is gone; rows with a status
            // other than Stopped keep it.
            if (row && !row->job && row->status == model::Status::Stopped) {
                row->status = model::Status::Queued;
                list_changed = true;
            }
        }
    }
}

}  // namespace harvel::app

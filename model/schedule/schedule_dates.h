#pragma once
// The scheduler's date and list helpers: a date moved by whole months, the
// text that says when the computer will be woken, and the item list a
// queue keeps once its editor closes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/records/queue.h"
#include "platform/local_time.h"

namespace harvel::model::scheduler {

// `months` later (earlier when negative); a day the new month lacks falls
// back to that month's last day.
OnceDate add_months(const OnceDate& date, std::int64_t months);

// "The computer will be woken on {date} at {time}", each part in the
// regional form and kept left to right inside any paragraph.
std::string wake_notice(const platform::LocalDateTime& when);

// The current ids in their order, then the ids the editor added (in the
// editor's order) that were not there when it opened. The editor removes
// nothing here: a row removed meanwhile by the user stays removed.
std::vector<std::uint64_t> merge_added_items(std::span<const std::uint64_t> first_shown,
                                             std::span<const std::uint64_t> current,
                                             std::span<const std::uint64_t> edited);

}  // namespace harvel::model::scheduler

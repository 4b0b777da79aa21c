#pragma once
// The scheduler's date helpers: a date moved by whole months and the text
// that says when the computer will be woken.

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

}  // namespace harvel::model::scheduler

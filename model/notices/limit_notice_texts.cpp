/*
 * Adds the wait to the local clock, keeps only the time of day of the result, and formats the cap
 * and that time into two translated sentences.
 */
#include "model/notices/limit_notice_texts.h"

#include <limits>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "platform/regional.h"

namespace harvel::model {

namespace {

constexpr std::int64_t seconds_per_day = 86'400;
constexpr std::int64_t seconds_per_hour = 3'600;

// The local moment `wait` after `now`; a moment past what the clock can
// hold counts as no wait at all.
std::int64_t resume_moment(std::int64_t now, ResumeWait wait) {
    // Rounds up: 59 s and 1 ns count as 60 s. Only the largest possible seconds value can wrap to
    // 0 here, which the next line catches; it also turns back a negative now, for which the
    // subtraction from the maximum would overflow.
    const std::uint64_t whole = wait.seconds + (wait.nanoseconds > 0 ? 1 : 0);
    if (whole < wait.seconds || now < 0) return now;
    const auto room = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() - now);
    return whole > room ? now : now + static_cast<std::int64_t>(whole);
}

}  // namespace

std::pair<std::string, std::string> limit_notice_texts(std::uint32_t megabytes, std::uint32_t hours, ResumeWait wait,
                                                       std::int64_t local_now_secs) {
    // The second modulo keeps a moment before 1970 in range: -1 becomes 86399, shown as 23:59.
    // With now 86000 and a wait of 1000 s, 87000 leaves 600, ten minutes past midnight.
    const std::int64_t second_of_day =
        ((resume_moment(local_now_secs, wait) % seconds_per_day) + seconds_per_day) % seconds_per_day;
    const auto hour = static_cast<std::uint8_t>(second_of_day / seconds_per_hour);
    const auto minute = static_cast<std::uint8_t>(second_of_day % seconds_per_hour / 60);
    std::string cap = i18n::format_named(
        i18n::tr("The download limit ({mb} MBytes every {hours} hours) has been reached."),
        {{"mb", i18n::format_integer(megabytes)}, {"hours", i18n::format_integer(hours)}});
    std::string resume =
        i18n::format_named(i18n::tr("Downloads stopped and will resume automatically at {time}."),
                           {{"time", platform::regional::format_hour_minute(hour, minute)}});
    return {std::move(cap), std::move(resume)};
}

}  // namespace harvel::model

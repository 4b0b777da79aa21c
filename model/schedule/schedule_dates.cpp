// Month steps, the wake notice and the merge of a queue's edited items.

#include "model/schedule/schedule_dates.h"

#include <algorithm>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "platform/regional.h"

namespace harvel::model::scheduler {
namespace {

bool leap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::uint32_t days_in_month(std::int64_t year, std::uint32_t month) {
    static constexpr std::uint32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

OnceDate add_months(const OnceDate& date, std::int64_t months) {
    const auto [year, month, day] = date;
    const std::int64_t count = std::int64_t{year} * 12 + (std::int64_t{std::clamp<std::uint32_t>(month, 1, 12)} - 1) + months;
    const std::int64_t new_year = floor_div(count, 12);
    const auto new_month = static_cast<std::uint32_t>(count - new_year * 12 + 1);
    const std::uint32_t new_day = std::min(day, days_in_month(new_year, new_month));
    return {static_cast<std::int32_t>(new_year), new_month, new_day};
}

std::string wake_notice(const platform::LocalDateTime& when) {
    const auto regional = platform::regional::date_order();
    const std::string date = i18n::ui_digits_ltr(platform::regional::format_date(regional, when));
    const std::string time = i18n::ui_digits_ltr(
        platform::regional::format_clock(when.hour, when.minute, when.second, regional.clock24));
    return i18n::format_named(i18n::tr("The computer will be woken on {date} at {time}"),
                              {{"date", date}, {"time", time}});
}

}  // namespace harvel::model::scheduler

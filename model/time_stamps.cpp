// The time stamps downloads keep, and dates as the user reads them.
#include <algorithm>
#include <array>
#include <ctime>

#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "i18n/ui_numbers.h"
#include "model/display_texts.h"
#include "platform/regional.h"
#include "platform/system_regional.h"

namespace harvel::model {

namespace {

// Stored stamps are English in every language, so they always read back.
constexpr std::array<std::string_view, 12> month_names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "Dec 15": the month's English name and the day as two digits.
std::string month_and_day(const platform::LocalDateTime& when) {
    std::string text(month_names[when.month - 1]);
    const unsigned day = when.day % 100u;
    text += ' ';
    text += static_cast<char>('0' + day / 10);
    text += static_cast<char>('0' + day % 10);
    return text;
}

std::string clock_of(const platform::LocalDateTime& when, bool clock24) {
    return platform::regional::format_clock(when.hour, when.minute, when.second, clock24);
}

bool read_number(std::string_view& text, std::size_t min_digits, std::size_t max_digits, int& value) {
    std::size_t digits = 0;
    value = 0;
    while (digits < text.size() && digits < max_digits && text[digits] >= '0' && text[digits] <= '9')
        value = value * 10 + (text[digits++] - '0');
    if (digits < min_digits) return false;
    text.remove_prefix(digits);
    return true;
}

bool read_literal(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

bool is_calendar_date(int year, int month, int day) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    std::tm copy = fields;
    const std::time_t moment = timegm(&copy);
    std::tm back{};
    gmtime_r(&moment, &back);
    return back.tm_mon == fields.tm_mon && back.tm_mday == fields.tm_mday;
}

}  // namespace

std::string log_timestamp_at(std::time_t moment) {
    const platform::LocalDateTime when = platform::local_date_time(moment);
    return month_and_day(when) + " " + clock_of(when, true) + " " + std::to_string(when.year);
}

std::string log_timestamp_now() { return log_timestamp_at(std::time(nullptr)); }

std::optional<platform::LocalDateTime> parse_log_timestamp(std::string_view text) {
    text = i18n::trim_blanks(text);
    const auto month = std::ranges::find(month_names, text.substr(0, 3));
    if (month == month_names.end()) return std::nullopt;
    text.remove_prefix(3);
    int day = 0, hour = 0, minute = 0, second = 0, year = 0;
    if (!read_literal(text, ' ') || !read_number(text, 2, 2, day) || !read_literal(text, ' ') ||
        !read_number(text, 2, 2, hour) || !read_literal(text, ':') ||
        !read_number(text, 2, 2, minute) || !read_literal(text, ':') ||
        !read_number(text, 2, 2, second) || !read_literal(text, ' ') ||
        !read_number(text, 4, 4, year) || !text.empty())
        return std::nullopt;
    const int month_number = static_cast<int>(month - month_names.begin()) + 1;
    if (hour > 23 || minute > 59 || second > 59 || !is_calendar_date(year, month_number, day))
        return std::nullopt;
    return platform::LocalDateTime{.year = year,
                                   .month = static_cast<std::uint8_t>(month_number),
                                   .day = static_cast<std::uint8_t>(day),
                                   .hour = static_cast<std::uint8_t>(hour),
                                   .minute = static_cast<std::uint8_t>(minute),
                                   .second = static_cast<std::uint8_t>(second)};
}

std::string timestamp_text(std::string_view stored) {
    if (const auto when = parse_log_timestamp(stored)) return date_time_text(*when);
    return std::string(stored);
}

std::string date_time_text(const platform::LocalDateTime& when) {
    const platform::ResolvedRegional regional = platform::regional::date_order();
    // The numbers of a date read in the language's digits, as its sizes do.
    if (regional.custom) return i18n::ui_digits_ltr(platform::regional::format_time(regional, when));
    if (i18n::ui_language() == "en") {
        return month_and_day(when) + " " + clock_of(when, regional.clock24) + " " +
               std::to_string(when.year);
    }
    const auto system = platform::win32::local_date_format(when);
    return i18n::ui_digits_ltr(system ? *system : platform::regional::format_time(regional, when));
}

}  // namespace harvel::model

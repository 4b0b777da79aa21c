// A cursor over each form's fixed layout, the weekday held to the date it
// names, and the IMF-fixdate form written out.

#include "engine/state/http_date.h"

#include <array>
#include <cstdio>

namespace harvel::engine {

namespace {

constexpr std::array<std::string_view, 7> short_days = {"Sun", "Mon", "Tue", "Wed",
                                                        "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> long_days = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Fields {
    unsigned weekday = 0;  // 0 is Sunday
    int year = 0;
    unsigned month = 0;  // 1 to 12
    unsigned day = 0;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
};

// Reads the fixed layout of a date form from left to right.
class Cursor {
public:
    explicit Cursor(std::string_view text) : rest_(text) {}

    bool literal(std::string_view word) {
        if (!rest_.starts_with(word)) return false;
        rest_.remove_prefix(word.size());
        return true;
    }

    template <std::size_t N>
    bool name(const std::array<std::string_view, N>& names, unsigned& index) {
        for (unsigned i = 0; i < N; ++i) {
            if (rest_.starts_with(names[i])) {
                rest_.remove_prefix(names[i].size());
                index = i;
                return true;
            }
        }
        return false;
    }

    bool digits(std::size_t count, unsigned& value) {
        if (rest_.size() < count) return false;
        value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = rest_[i];
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        rest_.remove_prefix(count);
        return true;
    }

    // asctime pads a one-digit day with a space.
    bool padded_day(unsigned& value) {
        if (literal(" ")) return digits(1, value);
        return digits(2, value);
    }

    bool time(Fields& fields) {
        return digits(2, fields.hour) && literal(":") && digits(2, fields.minute) && literal(":") &&
               digits(2, fields.second);
    }

    bool month(Fields& fields) {
        unsigned index = 0;
        if (!name(months, index)) return false;
        fields.month = index + 1;
        return true;
    }

    bool done() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

std::optional<Fields> imf_fixdate(std::string_view text) {
    Cursor at(text);
    Fields fields;
    unsigned year = 0;
    if (at.name(short_days, fields.weekday) && at.literal(", ") && at.digits(2, fields.day) &&
        at.literal(" ") && at.month(fields) && at.literal(" ") && at.digits(4, year) &&
        at.literal(" ") && at.time(fields) && at.literal(" GMT") && at.done()) {
        fields.year = static_cast<int>(year);
        return fields;
    }
    return std::nullopt;
}

std::optional<Fields> rfc850_date(std::string_view text) {
    Cursor at(text);
    Fields fields;
    unsigned year = 0;
    if (at.name(long_days, fields.weekday) && at.literal(", ") && at.digits(2, fields.day) &&
        at.literal("-") && at.month(fields) && at.literal("-") && at.digits(2, year) &&
        at.literal(" ") && at.time(fields) && at.literal(" GMT") && at.done()) {
        // No HTTP date lies before 1970, so a two-digit year below 70
        // belongs to this century.
        fields.year = static_cast<int>(year < 70 ? 2000 + year : 1900 + year);
        return fields;
    }
    return std::nullopt;
}

std::optional<Fields> asctime_date(std::string_view text) {
    Cursor at(text);
    Fields fields;
    unsigned year = 0;
    if (at.name(short_days, fields.weekday) && at.literal(" ") && at.month(fields) &&
        at.literal(" ") && at.padded_day(fields.day) && at.literal(" ") && at.time(fields) &&
        at.literal(" ") && at.digits(4, year) && at.done()) {
        fields.year = static_cast<int>(year);
        return fields;
    }
    return std::nullopt;
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::chrono::sys_seconds> parse_http_date(std::string_view text) {
    text = trim_blanks(text);
    std::optional<Fields> fields = imf_fixdate(text);
    if (!fields) fields = rfc850_date(text);
    if (!fields) fields = asctime_date(text);
    if (!fields) return std::nullopt;

    using namespace std::chrono;
    const year_month_day date{year{fields->year}, month{fields->month}, day{fields->day}};
    if (fields->year < 1970 || fields->year > 9999 || !date.ok()) return std::nullopt;
    if (fields->hour > 23 || fields->minute > 59 || fields->second > 59) return std::nullopt;
    const sys_days midnight{date};
    if (weekday{midnight}.c_encoding() != fields->weekday) return std::nullopt;
    return midnight + hours{fields->hour} + minutes{fields->minute} + seconds{fields->second};
}

std::string format_http_date(std::chrono::system_clock::time_point when) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(when);
    const auto days = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date(days);
    const std::chrono::hh_mm_ss time(seconds - days);
    const std::chrono::weekday weekday(days);
    char text[32];
    std::snprintf(text, sizeof text, "%s, %02u %s %04d %02d:%02d:%02d GMT",
                  short_days[weekday.c_encoding()].data(), static_cast<unsigned>(date.day()),
                  months[static_cast<unsigned>(date.month()) - 1].data(),
                  static_cast<int>(date.year()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

}  // namespace harvel::engine

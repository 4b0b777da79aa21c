// The texts TorBox's paths read: its RFC 3339 times (g++ 12 has no
// std::chrono::parse), the transfer ids the flows keep as text, and the
// download links its answers sometimes wrap in quotes.

#include <algorithm>
#include <charconv>
#include <chrono>

#include "i18n/text_pieces.h"
#include "debrid/services/torbox/records.h"
#include "debrid/shared_failures.h"

namespace harvel::debrid::torbox {

namespace {

// Reads exactly `count` digits at `at`, moving past them.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    at += count;
    return value;
}

bool take(std::string_view text, std::size_t& at, std::string_view one_of) {
    if (at >= text.size() || one_of.find(text[at]) == std::string_view::npos) return false;
    ++at;
    return true;
}

// "Z", "z" or ±hh:mm, as seconds east of UTC.
std::optional<int> offset_seconds(std::string_view text, std::size_t& at) {
    if (take(text, at, "Zz")) return 0;
    if (at >= text.size()) return std::nullopt;
    const int sign = text[at] == '-' ? -1 : 1;
    if (!take(text, at, "+-")) return std::nullopt;
    const auto hours = digits(text, at, 2);
    if (!hours || *hours > 23 || !take(text, at, ":")) return std::nullopt;
    const auto minutes = digits(text, at, 2);
    if (!minutes || *minutes > 59) return std::nullopt;
    return sign * (*hours * 3600 + *minutes * 60);
}

}  // namespace

std::optional<std::int64_t> rfc3339_to_unix(std::string_view text) {
    std::size_t at = 0;
    const auto year = digits(text, at, 4);
    if (!year || !take(text, at, "-")) return std::nullopt;
    const auto month = digits(text, at, 2);
    if (!month || !take(text, at, "-")) return std::nullopt;
    const auto day = digits(text, at, 2);
    if (!day || !take(text, at, "Tt ")) return std::nullopt;
    const auto hour = digits(text, at, 2);
    if (!hour || !take(text, at, ":")) return std::nullopt;
    const auto minute = digits(text, at, 2);
    if (!minute || !take(text, at, ":")) return std::nullopt;
    const auto second = digits(text, at, 2);
    if (!second) return std::nullopt;
    if (take(text, at, ".")) {
        const std::size_t fraction = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        if (at == fraction) return std::nullopt;
    }
    const auto offset = offset_seconds(text, at);
    if (!offset || at != text.size()) return std::nullopt;

    using namespace std::chrono;
    const year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                              std::chrono::day(static_cast<unsigned>(*day))};
    // A leap second (":60") counts as the second before it.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
    const auto local = sys_days(date) + hours(*hour) + minutes(*minute) + seconds(std::min(*second, 59));
    return (local - seconds(*offset)).time_since_epoch().count();
}

Outcome<std::uint64_t> torbox_parse_id(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    std::uint64_t id = 0;
    const bool all_digits =
        !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    if (all_digits) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (error == std::errc() && end == text.data() + text.size()) return id;
    }
    return fail(other_error(std::string(unusable_id_text)));
}

std::string torbox_clean_link(std::string_view text) {
    text = i18n::trim_unicode_space(text);
    const auto first = text.find_first_not_of('"');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of('"') - first + 1));
}

}  // namespace harvel::debrid::torbox

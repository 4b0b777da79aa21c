// Retry-After as seconds or as an HTTP date, saturating rather than
// overflowing when the wait asked for is absurdly long.

#include "engine/http/retry_after.h"

#include "engine/http/detail/decimal.h"
#include "engine/http/header_text.h"
#include "engine/naming/unicode_text.h"
#include "engine/state/http_date.h"

namespace harvel::engine {

namespace {

using std::chrono::nanoseconds;

nanoseconds saturating_seconds(std::uint64_t seconds) {
    constexpr auto longest = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(nanoseconds::max()).count());
    if (seconds > longest) return nanoseconds::max();
    return std::chrono::seconds(static_cast<std::int64_t>(seconds));
}

bool only_digits_after_plus(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::optional<nanoseconds> retry_after_secs(const HeaderList& headers,
                                            std::chrono::system_clock::time_point now) {
    const auto value = header_str(headers, "Retry-After");
    if (!value) return std::nullopt;
    const std::string_view text = trim_white_space(*value);
    if (only_digits_after_plus(text)) {
        if (const auto seconds = detail::decimal_u64(text)) return saturating_seconds(*seconds);
    }
    const auto date = parse_http_date(text);
    if (!date) return std::nullopt;
    // In whole seconds first: a date centuries ahead does not fit in
    // nanoseconds since the epoch.
    const auto now_seconds = std::chrono::floor<std::chrono::seconds>(now);
    if (*date <= now_seconds) return nanoseconds::zero();
    const auto ahead = static_cast<std::uint64_t>((*date - now_seconds).count());
    return saturating_seconds(ahead) - (now - now_seconds);
}

std::optional<nanoseconds> retry_after_secs(const HeaderList& headers) {
    return retry_after_secs(headers, std::chrono::system_clock::now());
}

}  // namespace harvel::engine

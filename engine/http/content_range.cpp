// "bytes start-end/total" read strictly, a total of "*" left unknown;
// anything else is a bad range carrying the header's text.

#include "engine/http/content_range.h"

#include "engine/http/detail/decimal.h"
#include "engine/http/header_text.h"
#include "engine/naming/unicode_text.h"

namespace harvel::engine {

namespace {

std::optional<ContentRange> parse(std::string_view value) {
    constexpr std::string_view unit = "bytes ";
    if (!value.starts_with(unit)) return std::nullopt;
    value.remove_prefix(unit.size());
    const std::size_t slash = value.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view range = value.substr(0, slash);
    const std::size_t dash = range.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto start = detail::decimal_u64(range.substr(0, dash));
    const auto end = detail::decimal_u64(range.substr(dash + 1));
    if (!start || !end) return std::nullopt;
    ContentRange parsed{.start = *start, .end = *end, .total = std::nullopt};
    const std::string_view total = trim_white_space(value.substr(slash + 1));
    if (total != "*") {
        parsed.total = detail::decimal_u64(total);
        if (!parsed.total) return std::nullopt;
    }
    return parsed;
}

}  // namespace

std::expected<ContentRange, DownloadError> parse_content_range(const HeaderList& headers) {
    const std::string_view value = header_str(headers, "Content-Range").value_or("");
    if (auto parsed = parse(value)) return *parsed;
    return std::unexpected(DownloadError{DownloadError::BadRange{std::string(value)}});
}

}  // namespace harvel::engine

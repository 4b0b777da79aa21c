// Built on from_chars, with the '-' that it would also read refused first.

#include "engine/http/detail/decimal.h"

#include <charconv>

#include "engine/naming/unicode_text.h"

namespace harvel::engine::detail {

std::optional<std::uint64_t> decimal_u64(std::string_view text) {
    text = trim_white_space(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    // from_chars would also read a '-' (as a wrapped negative value).
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace harvel::engine::detail

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace harvel::engine::detail {

// Decimal digits with an optional leading '+', blanks around them allowed,
// that fit in 64 bits.
std::optional<std::uint64_t> decimal_u64(std::string_view text);

}  // namespace harvel::engine::detail

#pragma once
// Numbers in header values read strictly, for Content-Range and Retry-After:
// one optional '+', then digits to the end.

#include <cstdint>
#include <optional>
#include <string_view>

namespace harvel::engine::detail {

// Decimal digits with an optional leading '+', blanks around them allowed,
// that fit in 64 bits.
std::optional<std::uint64_t> decimal_u64(std::string_view text);

}  // namespace harvel::engine::detail

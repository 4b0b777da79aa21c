#pragma once
// Small text helpers shared by the parsers of this server.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::testing::detail {

bool iequals(std::string_view a, std::string_view b);
std::string_view trim(std::string_view s);                    // spaces and tabs
std::optional<std::uint64_t> parse_uint(std::string_view s);  // digits only
std::optional<std::string> percent_decode(std::string_view s);

}  // namespace harvel::testing::detail

#pragma once
// Country names by their two-letter codes, for the Server row: 250 rows
// (ISO 3166-1 alpha-2 and XK). A code matches only as exactly two
// upper-case ASCII letters.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::ui::whereis {

// The name in the interface language (through the catalogue); none for a
// code the table lacks.
std::optional<std::string> country_name(std::string_view code);
std::optional<std::string_view> english_country_name(std::string_view code);
std::size_t country_count();

}  // namespace harvel::ui::whereis

/*
 * Turns one matched group into a number, treating all the ways it can fail alike.
 */
#include "model/feeds/group_number.h"

#include <limits>
#include <string_view>

#include "i18n/whole_number.h"

namespace harvel::model::rss {

std::optional<std::uint32_t> group_number(std::span<const re2::StringPiece> groups,
                                          std::size_t index) {
    // An optional group that took no part has null data; it is caught here, before a string_view
    // is built on it.
    if (index >= groups.size() || groups[index].data() == nullptr) return std::nullopt;
    const auto value =
        i18n::parse_whole_number(std::string_view(groups[index].data(), groups[index].size()));
    if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

}  // namespace harvel::model::rss

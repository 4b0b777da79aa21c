/*
 * Reduces a version text to three numbers and compares them with the floor and with the releases
 * that brought each option. An unreadable text is never below the floor and gets every option.
 */
#include "tools/gallery/gallery_versions.h"

#include <charconv>

#include "i18n/text_pieces.h"
#include "tools/installed.h"

namespace harvel::tools {
namespace {

// The piece's leading digits; none when it has none or they overflow.
std::optional<std::uint32_t> leading_number(std::string_view piece) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // from_chars stops at the first non-digit, so "9-dev" gives 9, while "dev" leaves end at the
    // start and gives none.
    if (error != std::errc{} || end == piece.data()) return std::nullopt;
    return value;
}

bool at_least(const std::optional<GalleryVersion>& version, GalleryVersion threshold) {
    return !version || *version >= threshold;
}

}  // namespace

std::optional<GalleryVersion> parse_gallery_dl_version(std::string_view text) {
    text = i18n::trim_unicode_space(text);
    while (text.starts_with('v')) text.remove_prefix(1);
    const auto pieces = i18n::split_at(text, ".");
    std::optional<std::uint32_t> numbers[3];
    for (std::size_t i = 0; i < 3 && i < pieces.size(); ++i) numbers[i] = leading_number(pieces[i]);
    // "1.26" passes and becomes 1.26.0; "7" has no minor number and is refused.
    if (!numbers[0] || !numbers[1]) return std::nullopt;
    return GalleryVersion{.major = *numbers[0], .minor = *numbers[1], .patch = numbers[2].value_or(0)};
}

bool gallery_dl_below_floor(std::string_view version) {
    const auto read = parse_gallery_dl_version(version);
    // The floor is dereferenced unchecked, so gallery_dl_floor must stay a text that parses.
    return read && *read < *parse_gallery_dl_version(gallery_dl_floor);
}

GalleryFeatures gallery_dl_features(std::string_view version) {
    // Must come before at_least, which would turn everything on for a text without numbers.
    if (version == system_version) return {};
    const auto read = parse_gallery_dl_version(version);
    return {.no_input = at_least(read, {1, 27, 1}),
            .user_agent_option = at_least(read, {1, 24, 0}),
            .listing = at_least(read, {1, 32, 0})};
}

}  // namespace harvel::tools

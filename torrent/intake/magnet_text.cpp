/*
 * Trims the text, compares its head without regard to ASCII case and returns an owned copy; what
 * follows "magnet:?" is not examined.
 */
#include "torrent/intake/magnet_text.h"

#include "engine/naming/unicode_text.h"

namespace harvel::torrent {

std::optional<std::string> magnet_from_text(std::string_view text) {
    constexpr std::string_view prefix = "magnet:?";
    const std::string_view trimmed = engine::trim_white_space(text);
    if (trimmed.size() < prefix.size() || !engine::equals_ascii_nocase(trimmed.substr(0, prefix.size()), prefix))
        return std::nullopt;
    return std::string(trimmed);
}

}  // namespace harvel::torrent

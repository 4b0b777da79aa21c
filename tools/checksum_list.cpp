/*
 * Takes the list one line at a time, splits the line at its first blank into hash and name, and
 * decodes the hash only once the name has matched.
 */
#include "tools/checksum_list.h"

#include <algorithm>

#include "engine/verify/hash_text.h"
#include "i18n/text_pieces.h"

namespace harvel::tools {
namespace {

constexpr std::string_view blanks = " \t\r\n\v\f";

std::optional<Sha256> decoded(std::string_view hex) {
    const auto bytes = engine::from_hex(hex);
    Sha256 digest{};
    // Checked before the copy, since more bytes than the digest holds would be written past its
    // end.
    if (!bytes || bytes->size() != digest.size()) return std::nullopt;
    std::ranges::copy(*bytes, digest.begin());
    return digest;
}

}  // namespace

std::optional<Sha256> checksum_for(std::string_view list, std::string_view file_name) {
    while (!list.empty()) {
        const auto feed = list.find('\n');
        const std::string_view line = i18n::trim_blanks(list.substr(0, feed));
        // The last line may lack its LF; the list is then emptied, which ends the loop.
        list = feed == std::string_view::npos ? std::string_view() : list.substr(feed + 1);
        const auto gap = line.find_first_of(blanks);
        if (gap == std::string_view::npos) continue;
        std::string_view name = i18n::trim_blanks(line.substr(gap + 1));
        while (name.starts_with('*')) name.remove_prefix(1);
        if (name != file_name) continue;
        // A hash that does not decode lets the search go on to later lines.
        if (auto digest = decoded(line.substr(0, gap))) return digest;
    }
    return std::nullopt;
}

}  // namespace harvel::tools

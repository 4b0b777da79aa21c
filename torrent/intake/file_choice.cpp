/*
 * Checks the numbers in the order given and returns the first bad one; the bounds test comes
 * before the look-up it protects.
 */
#include "torrent/intake/file_choice.h"

namespace harvel::torrent {

std::optional<std::uint64_t> unknown_file_number(const TorrentInfo& info, std::span<const std::uint64_t> numbers) {
    for (const std::uint64_t number : numbers) {
        if (number >= info.files.size() || info.files[number].padding) return number;
    }
    return std::nullopt;
}

}  // namespace harvel::torrent

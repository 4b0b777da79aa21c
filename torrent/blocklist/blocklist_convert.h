#pragma once
// A peer blocklist (DAT or P2P lines, plain or gzip) read in pieces under
// one bound, and made into the one form the session reads back:
// "qrv:FIRST-LAST" lines.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "torrent/blocklist/blocklist_lines.h"

namespace harvel::torrent {

// At most this much text is read from a list, plain or inflated from
// gzip; the rest is ignored and the line cut there is read like any other.
inline constexpr std::size_t blocklist_text_cap = 268'435'456;

// The list's lines handed to `reader` (then its `finish`). False when
// gzip data does not inflate; reaching the cap is no failure.
bool feed_blocklist(std::string_view data, BlocklistLineReader& reader);
// The same read from a file piece by piece, so that neither the file nor
// its text is ever held whole; the system's text when it can't be read.
std::expected<bool, std::string> feed_blocklist_file(const std::filesystem::path& path, BlocklistLineReader& reader);

struct ConvertedBlocklist {
    std::string text;
    std::uint64_t ranges = 0;
    std::uint64_t skipped = 0;  // lines that were neither comments nor ranges
};

// None when gzip data does not inflate or no line names a range.
std::optional<ConvertedBlocklist> convert_blocklist(std::string_view data);
std::expected<std::optional<ConvertedBlocklist>, std::string> convert_blocklist_file(
    const std::filesystem::path& path);

}  // namespace harvel::torrent

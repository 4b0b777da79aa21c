#pragma once
// A downloaded peer blocklist (DAT or P2P lines, plain or gzip) made into
// the one form the session reads back: "qrv:FIRST-LAST" lines.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::torrent {

// A gzip list inflates to at most this much; the rest is ignored and the
// line cut there is read like any other.
inline constexpr std::size_t blocklist_inflated_cap = 268'435'456;

struct ConvertedBlocklist {
    std::string text;
    std::uint64_t ranges = 0;
    std::uint64_t skipped = 0;  // lines that were neither comments nor ranges
};

// None when gzip data does not inflate or no line names a range.
std::optional<ConvertedBlocklist> convert_blocklist(std::string_view data);

}  // namespace harvel::torrent

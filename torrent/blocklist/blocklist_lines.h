#pragma once
// The lines of a peer blocklist, in either form it comes in:
//   DAT (eMule): "first - last , level , description", where a level
//     above 127 allows the range instead of blocking it;
//   P2P: "description:first-last", the description free to hold colons.
// Blank lines and those starting with "#" or "//" are comments. Every other
// line either names a range or is counted as skipped; none stops the list.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "torrent/blocklist/blocklist_address.h"

namespace harvel::torrent {

struct BlocklistRange {
    BlocklistAddress first;
    BlocklistAddress last;
};

enum class LineVerdict : std::uint8_t { Comment, Skipped, Range };

struct LineReading {
    LineVerdict verdict = LineVerdict::Skipped;
    BlocklistRange range;  // when verdict is Range
};

LineReading read_blocklist_line(std::string_view line);

// Splits bytes handed over in any pieces into lines (a carriage return
// before the line feed dropped) and reads each, calling `on_range` for
// every range in the order of the text. `finish` reads a last line that
// has no line feed.
class BlocklistLineReader {
public:
    explicit BlocklistLineReader(std::function<void(const BlocklistRange&)> on_range);

    void feed(std::string_view bytes);
    void finish();

    std::uint64_t ranges() const { return ranges_; }
    std::uint64_t skipped() const { return skipped_; }

private:
    void read_line(std::string_view line);

    std::function<void(const BlocklistRange&)> on_range_;
    std::string partial_;  // a line whose line feed has not come yet
    std::uint64_t ranges_ = 0;
    std::uint64_t skipped_ = 0;
};

}  // namespace harvel::torrent

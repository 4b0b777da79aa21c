#pragma once
// The location database's block, as the program carries it decompressed:
// "QRVGEO", version 1, the country codes in alphabetical order, then an
// IPv4 and an IPv6 table of ranges, each range the LEB128 distance of its
// first key from the previous one's and its country number (0: none).
// Reading checks every bound and length; a block that breaks one reads as
// no database at all. The build-time converter writes it with the same
// rules (`append_leb128`, `write_geo_block`).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace harvel::model::geo {

inline constexpr std::array<char, 6> geo_magic{'Q', 'R', 'V', 'G', 'E', 'O'};
inline constexpr std::uint8_t geo_version = 1;
// Every 256th range is indexed: a look-up is one binary search over the
// index and at most 255 forward steps.
inline constexpr std::size_t index_step = 256;

// One range as the converter hands it over: its first key and country.
struct Range {
    std::uint64_t first = 0;
    std::uint8_t country = 0;
};

// An indexed range: its first key, the byte where its entry starts, its
// entry number.
struct IndexEntry {
    std::uint64_t first = 0;
    std::size_t at = 0;
    std::size_t number = 0;
};

struct Table {
    std::size_t count = 0;
    std::vector<IndexEntry> index;
};

// A read block: the decompressed bytes stay in it for the look-ups.
struct GeoBlock {
    std::vector<std::uint8_t> bytes;
    std::vector<std::array<char, 2>> codes;  // country k is codes[k - 1]
    Table v4;
    Table v6;
};

// Reads a decompressed block; none when any bound fails.
std::optional<GeoBlock> read_geo_block(std::vector<std::uint8_t> bytes);

// The country number of the range holding `key` (0 when none holds it).
std::uint8_t country_number_at(const GeoBlock& block, const Table& table, std::uint64_t key);

// The converter's side: a number in LEB128, and a whole block from the
// sorted codes and the two tables' ranges (each starting at key 0).
void append_leb128(std::vector<std::uint8_t>& out, std::uint64_t value);
std::vector<std::uint8_t> write_geo_block(const std::vector<std::string>& codes, const std::vector<Range>& v4,
                                          const std::vector<Range>& v6);

}  // namespace harvel::model::geo

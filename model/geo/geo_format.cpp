// Reading and writing the location block; see geo_format.h.
#include "model/geo/geo_format.h"

#include <algorithm>
#include <cstring>

namespace harvel::model::geo {
namespace {

// A reader over the block that refuses to step past its end.
struct Cursor {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;

    // `at` must never pass the end, or this unsigned subtraction would wrap to a huge count.
    std::size_t left() const { return bytes.size() - at; }

    std::optional<std::uint32_t> u32() {
        if (left() < 4) return std::nullopt;
        std::uint32_t value = 0;
        // The lowest byte is stored first, so the loop runs from the last byte down: 01 02 00 00
        // reads as 513.
        for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
        at += 4;
        return value;
    }
};

// An unsigned LEB128 number at `at`: none when it runs past the end or
// past 64 bits.
std::optional<std::uint64_t> read_leb128(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
    std::uint64_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
        if (at >= bytes.size() || shift > 63) return std::nullopt;
        const std::uint8_t byte = bytes[at++];
        const std::uint64_t part = byte & 0x7f;
        // The tenth byte has room for just one bit of a 64-bit number; more would be lost in the
        // shift.
        if (shift == 63 && part > 1) return std::nullopt;
        value |= part << shift;
        if ((byte & 0x80) == 0) return value;
    }
}

// Walks all the entries once, since their varying lengths leave no other way to find where each
// starts. The cursor ends just past the table, where the next one begins.
std::optional<Table> read_table(Cursor& cursor) {
    const auto count = cursor.u32();
    if (!count) return std::nullopt;
    Table table{.count = *count, .index = {}};
    table.index.reserve(*count / index_step + 1);
    std::uint64_t first = 0;
    for (std::size_t n = 0; n < *count; ++n) {
        const std::size_t entry_at = cursor.at;
        const auto distance = read_leb128(cursor.bytes, cursor.at);
        // The second test makes sure the country byte after the distance exists.
        if (!distance || cursor.at >= cursor.bytes.size()) return std::nullopt;
        // Keeps the running key from wrapping, so keys never decrease and the index stays sorted
        // for the binary search.
        if (*distance > UINT64_MAX - first) return std::nullopt;
        first += *distance;
        ++cursor.at;  // the country byte
        // `at` points to the entry's distance, not its country byte, and is an offset so that it
        // stays valid when the block is moved.
        if (n % index_step == 0) table.index.push_back({.first = first, .at = entry_at, .number = n});
    }
    return table;
}

void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Ranges must come in ascending order of first key: a smaller one would wrap the subtraction into
// a distance that read_table rejects.
void append_table(std::vector<std::uint8_t>& out, const std::vector<Range>& ranges) {
    append_u32(out, static_cast<std::uint32_t>(ranges.size()));
    std::uint64_t previous = 0;
    for (const Range& range : ranges) {
        append_leb128(out, range.first - previous);
        out.push_back(range.country);
        previous = range.first;
    }
}

}  // namespace

std::optional<GeoBlock> read_geo_block(std::vector<std::uint8_t> bytes) {
    GeoBlock block{.bytes = std::move(bytes), .codes = {}, .v4 = {}, .v6 = {}};
    const auto& data = block.bytes;
    // Seven bytes hold the magic and version but not the country count.
    if (data.size() <= 7 || std::memcmp(data.data(), geo_magic.data(), geo_magic.size()) != 0 ||
        data[6] != geo_version)
        return std::nullopt;
    const std::size_t countries = data[7];
    // The size is at least 8 here, so the subtraction can't wrap.
    if (data.size() - 8 < 2 * countries) return std::nullopt;
    for (std::size_t k = 0; k < countries; ++k)
        block.codes.push_back({static_cast<char>(data[8 + 2 * k]), static_cast<char>(data[9 + 2 * k])});
    Cursor cursor{.bytes = data, .at = 8 + 2 * countries};
    // The tables follow each other without a stored offset, so IPv4 must be read first to bring
    // the cursor to IPv6.
    auto v4 = read_table(cursor);
    if (!v4) return std::nullopt;
    auto v6 = read_table(cursor);
    if (!v6) return std::nullopt;
    block.v4 = std::move(*v4);
    block.v6 = std::move(*v6);
    return block;
}

// Finds the last range starting at or before `key`. With first keys 0, 100 and 250 and key 120,
// the index gives entry 0; the walk takes 100, then stops because 100 + 150 is above 120, and the
// second range's country is returned.
std::uint8_t country_number_at(const GeoBlock& block, const Table& table, std::uint64_t key) {
    if (table.index.empty()) return 0;
    const auto after = std::upper_bound(table.index.begin(), table.index.end(), key,
                                        [](std::uint64_t k, const IndexEntry& e) { return k < e.first; });
    // The key lies before the table's first range.
    if (after == table.index.begin()) return 0;
    const IndexEntry& start = *std::prev(after);
    // The bounds were checked when the block was read.
    const auto& data = block.bytes;
    std::size_t at = start.at;
    // Read only to step over it: start.first already includes this distance.
    read_leb128(data, at);
    std::uint8_t country = data[at++];
    std::uint64_t first = start.first;
    // Stops before the next indexed entry, which the binary search has already shown to start
    // above the key.
    for (std::size_t n = start.number + 1; n < table.count && n < start.number + index_step; ++n) {
        const std::uint64_t distance = *read_leb128(data, at);
        if (first + distance > key) break;
        first += distance;
        country = data[at++];
    }
    return country;
}

// Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes AC 02. The do
// loop writes one byte even for zero.
void append_leb128(std::vector<std::uint8_t>& out, std::uint64_t value) {
    do {
        std::uint8_t byte = value & 0x7f;
        value >>= 7;
        if (value != 0) byte |= 0x80;
        out.push_back(byte);
    } while (value != 0);
}

// The country count is one byte, so at most 255 codes fit, and each code must have at least two
// characters, of which the first two are written.
std::vector<std::uint8_t> write_geo_block(const std::vector<std::string>& codes, const std::vector<Range>& v4,
                                          const std::vector<Range>& v6) {
    std::vector<std::uint8_t> out(geo_magic.begin(), geo_magic.end());
    out.push_back(geo_version);
    out.push_back(static_cast<std::uint8_t>(codes.size()));
    for (const std::string& code : codes) out.insert(out.end(), code.begin(), code.begin() + 2);
    append_table(out, v4);
    append_table(out, v6);
    return out;
}

}  // namespace harvel::model::geo

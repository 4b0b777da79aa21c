/*
 * Turns the tail of an archive into a list of records: the end record is searched for backwards, a
 * zip64 end record replaces it when its fields are full, and the central headers are then read one
 * after another. The reads go through read_zip_bytes, which moves the chain's position, so a
 * caller must not count on where it stood. The overlap check works on the finished records and
 * reads their local headers through the same chain.
 */
#include "extract/single/zip_directory.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace harvel::extract {
namespace {

constexpr std::uint32_t end_signature = 0x06054b50;
constexpr std::uint32_t zip64_locator_signature = 0x07064b50;
constexpr std::uint32_t zip64_end_signature = 0x06064b50;
constexpr std::uint32_t central_signature = 0x02014b50;
constexpr std::uint32_t local_signature = 0x04034b50;
constexpr std::size_t end_record_bytes = 22;
constexpr std::size_t most_comment_bytes = 65535;
constexpr std::size_t zip64_locator_bytes = 20;
constexpr std::size_t zip64_end_bytes = 56;
constexpr std::size_t central_header_bytes = 46;
constexpr std::size_t local_header_bytes = 30;
constexpr std::uint16_t zip64_extra = 0x0001;
constexpr std::uint32_t in_zip64 = 0xFFFFFFFF;

ExtractError damaged() { return ExtractError::damaged("the zip's central directory is damaged"); }

// Little-endian, with no bounds check: the caller makes sure that at + width lies within bytes.
// The bytes 50 4B read with width 2 give 0x4B50. The cast to unsigned char keeps a byte of 0x80 or
// more from spreading its sign upwards.
std::uint64_t le(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

}  // namespace

std::expected<std::string, ExtractError> read_zip_bytes(VolumeChain& source, std::uint64_t offset, std::size_t count) {
    // Compared by subtraction, since offset + count could wrap for an offset taken from a damaged
    // archive. It also comes before the allocation.
    if (offset > source.size() || count > source.size() - offset) return std::unexpected(damaged());
    std::string bytes(count, '\0');
    source.seek(offset);
    std::size_t filled = 0;
    while (filled < count) {
        const auto got = source.read(std::span<char>(bytes.data() + filled, count - filled));
        if (!got) return std::unexpected(ExtractError{ExtractError::Io{got.error()}});
        // A short read is topped up by the loop, but a read of nothing has to end it, or it would
        // never finish.
        if (*got == 0) return std::unexpected(damaged());
        filled += *got;
    }
    return bytes;
}

namespace {

struct Directory {
    std::uint64_t entries = 0;
    std::uint64_t offset = 0;
};

std::expected<Directory, ExtractError> find_directory(VolumeChain& source) {
    if (source.size() < end_record_bytes) return std::unexpected(damaged());
    // The end record and the longest comment make 65557 bytes; a smaller archive is read whole.
    const std::size_t tail_bytes =
        static_cast<std::size_t>(std::min<std::uint64_t>(source.size(), end_record_bytes + most_comment_bytes));
    const std::uint64_t tail_start = source.size() - tail_bytes;
    auto tail = read_zip_bytes(source, tail_start, tail_bytes);
    if (!tail) return std::unexpected(tail.error());
    // at is tested before it is decremented, so the search starts at the last place a whole record
    // fits and includes 0: a 100-byte tail is tried from 78 down. The match nearest the end wins.
    for (std::size_t at = tail_bytes - end_record_bytes + 1; at-- > 0;) {
        if (le(*tail, at, 4) != end_signature) continue;
        Directory found{le(*tail, at + 10, 2), le(*tail, at + 16, 4)};
        const std::uint64_t end_at = tail_start + at;
        // A count of 0xFFFF or an offset of 0xFFFFFFFF means the real value did not fit here and
        // has to come from the zip64 end record.
        if (found.entries != 0xFFFF && found.offset != in_zip64) return found;
        if (end_at < zip64_locator_bytes) return std::unexpected(damaged());
        auto locator = read_zip_bytes(source, end_at - zip64_locator_bytes, zip64_locator_bytes);
        if (!locator) return std::unexpected(locator.error());
        if (le(*locator, 0, 4) != zip64_locator_signature) return std::unexpected(damaged());
        auto record = read_zip_bytes(source, le(*locator, 8, 8), zip64_end_bytes);
        if (!record) return std::unexpected(record.error());
        if (le(*record, 0, 4) != zip64_end_signature) return std::unexpected(damaged());
        return Directory{le(*record, 32, 8), le(*record, 48, 8)};
    }
    return std::unexpected(damaged());
}

// Sizes and the offset that stand at 0xFFFFFFFF come from the zip64
// extra field, in this order.
void apply_zip64(ZipRecord& record) {
    const std::string_view field = extra_field(record.extra, zip64_extra);
    std::size_t at = 0;
    // A value that is not full takes no room in the field: when compressed alone is at 0xFFFFFFFF,
    // it is the first 8 bytes, so at must stay put for a skipped value. A field that runs out
    // leaves the remaining values as they were.
    for (std::uint64_t* value : {&record.uncompressed, &record.compressed, &record.local_offset}) {
        if (*value != in_zip64) continue;
        if (at + 8 > field.size()) return;
        *value = le(field, at, 8);
        at += 8;
    }
}

}  // namespace

// The first field with this id wins. The view points into extra, so it must not outlive those
// bytes, and a field without data looks the same as a missing one.
std::string_view extra_field(std::string_view extra, std::uint16_t id) {
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        const auto field_id = le(extra, at, 2);
        const std::size_t size = le(extra, at + 2, 2);
        if (at + 4 + size > extra.size()) break;
        if (field_id == id) return extra.substr(at + 4, size);
        at += 4 + size;
    }
    return {};
}

std::expected<std::vector<ZipRecord>, ExtractError> read_zip_directory(VolumeChain& source) {
    auto directory = find_directory(source);
    if (!directory) return std::unexpected(directory.error());
    std::vector<ZipRecord> records;
    std::uint64_t at = directory->offset;
    for (std::uint64_t i = 0; i < directory->entries; ++i) {
        auto head = read_zip_bytes(source, at, central_header_bytes);
        if (!head) return std::unexpected(head.error());
        if (le(*head, 0, 4) != central_signature) return std::unexpected(damaged());
        const std::size_t name_bytes = le(*head, 28, 2);
        const std::size_t extra_bytes = le(*head, 30, 2);
        const std::size_t comment_bytes = le(*head, 32, 2);
        auto variable = read_zip_bytes(source, at + central_header_bytes, name_bytes + extra_bytes);
        if (!variable) return std::unexpected(variable.error());
        ZipRecord record;
        record.made_by = static_cast<std::uint16_t>(le(*head, 4, 2));
        record.flags = static_cast<std::uint16_t>(le(*head, 8, 2));
        record.method = static_cast<std::uint16_t>(le(*head, 10, 2));
        record.crc = static_cast<std::uint32_t>(le(*head, 16, 4));
        record.compressed = le(*head, 20, 4);
        record.uncompressed = le(*head, 24, 4);
        record.external = static_cast<std::uint32_t>(le(*head, 38, 4));
        record.local_offset = le(*head, 42, 4);
        record.central_offset = at;
        record.raw_name = variable->substr(0, name_bytes);
        record.extra = variable->substr(name_bytes);
        // Needs the 32-bit sizes, the offset and extra to be set already.
        apply_zip64(record);
        records.push_back(std::move(record));
        at += central_header_bytes + name_bytes + extra_bytes + comment_bytes;
    }
    return records;
}

std::expected<std::uint64_t, ExtractError> entry_data_offset(VolumeChain& source, const ZipRecord& record) {
    auto head = read_zip_bytes(source, record.local_offset, local_header_bytes);
    if (!head) return std::unexpected(head.error());
    if (le(*head, 0, 4) != local_signature) return std::unexpected(damaged());
    // With a local header at 100, a 5-byte name and no extra, the data begins at 135.
    return record.local_offset + local_header_bytes + le(*head, 26, 2) + le(*head, 28, 2);
}

std::expected<void, ExtractError> check_no_overlap(VolumeChain& source, const std::vector<ZipRecord>& records) {
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    spans.reserve(records.size());
    for (const ZipRecord& record : records) {
        const auto at = entry_data_offset(source, record);
        if (!at) return std::unexpected(at.error());
        const std::uint64_t data = *at;
        // A sum that would wrap is held at the top, so an absurd size still reaches past the next
        // entry instead of looking small.
        spans.emplace_back(record.local_offset, data > top - record.compressed ? top : data + record.compressed);
    }
    // Once sorted by start, comparing neighbours is enough. A header at 0 with a 5-byte name and
    // 10 stored bytes spans 0 to 45: a next entry at 45 passes, one at 40 fails.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first < spans[i - 1].second) return std::unexpected(ExtractError::damaged("entries overlap"));
    }
    return {};
}

}  // namespace harvel::extract

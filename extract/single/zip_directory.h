#pragma once
// The zip's central directory read by us, for what libzip does not tell:
// each entry's local-header offset (for the overlap check), its raw name
// and extra fields, the system that made it and its external attributes.
// Format reading only; the data is decoded by libzip.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "extract/lib/records.h"
#include "extract/volumes/volume_chain.h"

namespace harvel::extract {

struct ZipRecord {
    std::string raw_name;
    std::string extra;  // the central directory's extra fields
    std::uint16_t made_by = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t external = 0;
    std::uint64_t compressed = 0;
    std::uint64_t uncompressed = 0;
    std::uint64_t local_offset = 0;
    std::uint64_t central_offset = 0;  // of this record in the directory

    bool encrypted() const { return (flags & 1) != 0; }
    std::uint8_t host_system() const { return static_cast<std::uint8_t>(made_by >> 8); }
};

// The records in central-directory order; `Damaged` when the directory
// cannot be made out, `Io` when the archive cannot be read.
std::expected<std::vector<ZipRecord>, ExtractError> read_zip_directory(VolumeChain& source);

// The data of extra field `id`, empty when there is none.
std::string_view extra_field(std::string_view extra, std::uint16_t id);

// Where the entry's stored bytes begin: past its local header, whose name
// and extra lengths may differ from the directory's.
std::expected<std::uint64_t, ExtractError> entry_data_offset(VolumeChain& source, const ZipRecord& record);

// Exactly `count` bytes at `offset`, or `Damaged` when the archive ends
// first.
std::expected<std::string, ExtractError> read_zip_bytes(VolumeChain& source, std::uint64_t offset, std::size_t count);

// "entries overlap" when two entries share bytes: two records at one local
// header, or data that runs into the next entry (a zip bomb's trick).
std::expected<void, ExtractError> check_no_overlap(VolumeChain& source, const std::vector<ZipRecord>& records);

}  // namespace harvel::extract

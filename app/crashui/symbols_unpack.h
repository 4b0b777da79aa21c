#pragma once
// A proven symbols package unpacked into its version's store. Each entry
// streams to disk through the extraction's writer (names that are
// absolute or climb out with "..", links and devices are skipped), within
// 10,000 entries and 2 GiB in all: the headers are added up before
// anything is written, and the writer counts the bytes as they come, for
// a package whose headers lie. Everything lands in
// "symbols/.unpacking-<version>" first and is renamed into place whole,
// so a failed unpack never leaves a store that looks complete.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace harvel::app {

struct SymbolUnpackLimits {
    std::uint64_t max_entries = 10'000;
    std::uint64_t max_bytes = std::uint64_t{2} << 30;
};

// `symbols` is the data folder's "symbols"; the store is `symbols`/`version`,
// replaced when it stands. The error is the text the crash window shows.
std::expected<void, std::string> unpack_symbols(const std::filesystem::path& package,
                                                const std::filesystem::path& symbols, std::string_view version,
                                                SymbolUnpackLimits limits = {});

}  // namespace harvel::app

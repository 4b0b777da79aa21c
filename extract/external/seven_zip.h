#pragma once
// 7-Zip's console program for what the readers do not take (7z archives,
// Deflate64 zips, encrypted RAR): found on PATH, kept to the extraction's
// limits by listing the archive first, killed with its group when the
// extraction is cancelled, and handed a password on its standard input,
// never on its command line, where every local user could read it.

#include <atomic>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "extract/lib/records.h"
#include "extract/safe/context.h"

namespace harvel::extract {

// "7zz" (Debian's 7zip), then "7z", then "7za" on PATH.
std::optional<std::filesystem::path> find_7zip();

// What 7-Zip's error output and exit code mean for the extraction.
ExtractError seven_zip_outcome(std::string_view errors, bool password_given);

struct SevenZipListing {
    std::uint64_t entries = 0;
    std::uint64_t bytes = 0;  // the listed sizes, summed
};

// `7zz l -slt -ba` read back: the archive's entries and their sizes.
SevenZipListing parse_7zip_listing(std::string_view listing);

// Extracts into the context's staging folder after the listing fits the
// limits; then holds what 7-Zip wrote to the readers' rules.
std::expected<void, ExtractError> run_7zip(const std::filesystem::path& program, const std::filesystem::path& archive,
                                           ExtractContext& context, const std::optional<std::string>& password);

}  // namespace harvel::extract

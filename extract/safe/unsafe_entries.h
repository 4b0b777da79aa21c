#pragma once
// What an outside extractor (7-Zip, Brennix) wrote, held to the rules our
// own readers keep: links and mount points, names that climb out or nest
// too deep, and names our readers would have changed.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "extract/lib/records.h"

namespace harvel::extract {

struct UnsafeEntry {
    std::filesystem::path path;
    std::string relative;  // to the scanned folder, as text
    std::string reason;    // "link", "unsafe name" or a refusal of safe_entry_path
};

inline constexpr std::string_view unsafe_name_reason = "unsafe name";
inline constexpr std::string_view renamed_reason = "renamed";

// Depth first; an unsafe folder is not entered, what is inside goes with it.
std::expected<std::vector<UnsafeEntry>, std::error_code> find_unsafe_entries(const std::filesystem::path& root,
                                                                             std::uint64_t max_depth);

// Whether the entry's only fault is its own name, so renaming it to the
// name our readers would have written keeps the file.
bool only_the_name_is_unsafe(const UnsafeEntry& entry);

// Links and refused names are deleted; an entry whose only fault is its
// name is renamed in place to its safe name (numbered when taken) and
// listed as "renamed". Deletion failures are passed over.
std::expected<std::vector<LeftOut>, std::error_code> remove_unsafe_entries(const std::filesystem::path& root,
                                                                           std::uint64_t max_depth);

}  // namespace harvel::extract

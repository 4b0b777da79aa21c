#pragma once
// The staging folder's contents moved into the destination: the whole
// folder renamed into place when the files get a folder of their own,
// else each top entry on its own. Every rename is RENAME_NOREPLACE, moved
// on to the next numbered name when the name is taken, so an existing
// file is never replaced, whatever appears meanwhile.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

#include "extract/lib/records.h"
#include "extract/safe/staging.h"

namespace harvel::extract {

using FileHook = std::function<void(const std::filesystem::path&)>;

struct Placed {
    std::filesystem::path folder;
    std::uint64_t files = 0;
    std::uint64_t numbered = 0;
};

// `subfolder` as ExtractOptions has it. Consumes the staging folder.
std::expected<Placed, ExtractError> move_into_place(StagingFolder&& staging, std::string_view stem,
                                                    std::uint8_t subfolder, const FileHook& on_file);

// Every file below `folder` passed to `on_file`, links passed over.
std::expected<std::uint64_t, std::error_code> report_files(const std::filesystem::path& folder,
                                                           const FileHook& on_file);

// Whether the files get a folder of their own, and its name.
bool wants_own_folder(std::uint8_t subfolder, std::size_t top_entries);
std::string own_folder_name(std::string_view stem);

// Renames `from_name` in `from_folder` to `name` in `to_folder`, or to the
// first numbered name not taken; never replaces. The name taken, or the
// errno.
struct Renamed {
    std::string name;
    bool numbered = false;
};
std::expected<Renamed, int> rename_no_replace(int from_folder, const char* from_name, int to_folder,
                                              std::string_view name);

namespace detail {
// Tests only: called before each rename with the target's path, so a test
// can take the name between the choice and the rename.
void set_before_rename(std::function<void(int folder, const std::string& name)> hook);
}  // namespace detail

}  // namespace harvel::extract

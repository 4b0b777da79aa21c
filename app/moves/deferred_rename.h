#pragma once
// Renaming a finished download's file to the name the user typed while it
// ran: the typed name checked, the rename planned (the file's extension
// kept in its own spelling, the name fitted to the folder, a free numbered
// name when the wanted one is taken), then done without ever replacing a
// file or leaving the folder, its companion files (subtitles beside a
// video) following.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/naming/destination_claim.h"
#include "i18n/io_error.h"

namespace harvel::app {

enum class NameProblem : std::uint8_t { EndsWithDot, TooLong, BadCharacter, Reserved };

// The text the progress window shows for a refused name (a key of `tr`).
std::string_view name_problem_text(NameProblem problem);

// The accepted name (trimmed), nothing typed (monostate), or why not.
using NameCheck = std::variant<std::monostate, std::string, NameProblem>;
NameCheck check_new_name(std::string_view typed);

// The stem and the extension (with its dot; may be empty); a split
// archive's volume tail and the compound ".tar.gz"-like endings count as
// one extension.
std::pair<std::string, std::string> split_name(std::string_view name);

struct PlannedRename {
    std::filesystem::path target;
    // None for a change of letter case of the same file.
    std::optional<engine::DestinationClaim> claim;
};

// None when there is nothing to rename: no acceptable name, the same name,
// or no free destination.
std::optional<PlannedRename> plan_rename(const std::filesystem::path& current, std::string_view typed, bool is_folder);

// One rename within the folder that never replaces; a change of letter
// case on a volume that ignores case goes through a temporary name.
std::expected<void, i18n::IoError> rename_in_place(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames to the plan, or to the next free numbered name when the planned
// one was taken meanwhile. The claim is let go on every road.
std::expected<std::filesystem::path, i18n::IoError> rename_finished_file(const std::filesystem::path& current,
                                                                        PlannedRename plan, bool is_folder);

// The files beside the old file whose names begin with its stem and a dot,
// renamed to begin with the new stem; the list with the paths they now have
// (a companion that could not follow keeps its path).
std::vector<std::filesystem::path> rename_companions(const std::filesystem::path& old_path,
                                                     const std::filesystem::path& new_path,
                                                     std::span<const std::filesystem::path> companions);

// The rename job of a finished download: the path after it (unchanged when
// nothing had to change) or the error's text.
std::expected<std::filesystem::path, std::string> rename_finished_download(
    const std::filesystem::path& path, std::string_view wanted, bool is_folder,
    std::span<const std::filesystem::path> written_files);

// Path questions of the rename.
bool is_plain_name(std::string_view name);
bool stays_in_folder(const std::filesystem::path& folder, const std::filesystem::path& target);
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace harvel::app

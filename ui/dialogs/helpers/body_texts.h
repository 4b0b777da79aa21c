#pragma once
// Texts the dialog bodies share: a size as dialog tables and captions show
// it (two spaces between number and unit) and a path shown relative to
// the user's profile folder ($HOME here).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace harvel::ui::dialogs {

// A size in a dialog: `model::size_text`, one blank between number and unit.
std::string size_label(std::uint64_t bytes);

// The rest after the profile folder when the path lies in it (compared
// component by component; the folder itself is empty), else the whole
// path; bytes that are not UTF-8 shown as U+FFFD.
std::string profile_relative_text(const std::filesystem::path& path,
                                  const std::optional<std::filesystem::path>& profile);
// With $HOME as the profile folder (none when unset or relative).
std::string profile_relative_text(const std::filesystem::path& path);

}  // namespace harvel::ui::dialogs

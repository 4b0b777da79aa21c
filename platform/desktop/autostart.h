#pragma once
// The autostart entry that starts the program with the session, with the
// switch "/startup" so that it comes up in the notification area:
// $XDG_CONFIG_HOME/autostart/harvel.desktop. An off-screen test run
// (QRV_OFFSCREEN=1) uses QRV_TEST_RUN_VALUE's name instead, and none at all
// without it, so a test never touches the user's entry. Callers skip all of
// it for a portable copy.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace harvel::platform {

inline constexpr std::string_view startup_switch = "/startup";

// The entry's file, read from the environment at each call; nothing when
// there is none to use.
std::optional<std::filesystem::path> autostart_entry_path();

// The file parses, has an Exec line and is not Hidden=true.
bool startup_entry_present(const std::filesystem::path& entry);

// On: written for `program` (its quoted path and "/startup"); off: removed.
std::expected<void, std::string> set_startup_entry(const std::filesystem::path& entry, bool on,
                                                   const std::filesystem::path& program);
std::expected<void, std::string> set_startup_entry(bool on);

// Written again, logged, when its first Exec word is `program` and no word
// is "/startup" (letter case aside); true when it was rewritten.
bool repair_startup_entry(const std::filesystem::path& entry, const std::filesystem::path& program);
bool repair_startup_entry();

}  // namespace harvel::platform

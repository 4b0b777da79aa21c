#pragma once
// "Open magnet links and .torrent files with Harvel" on the desktop: our
// harvel.desktop in $XDG_DATA_HOME/applications (Exec with %u, both MIME
// types, the app icon in the user's hicolor theme) and our id first among
// the defaults of $XDG_CONFIG_HOME/mimeapps.list for both types, the other
// entries kept. A harvel.desktop for all users that names this program
// makes our own file needless: then only the defaults are written. Off
// removes only what is ours. Never called in an off-screen test run.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::platform {

inline constexpr std::string_view magnet_mime_type = "x-scheme-handler/magnet";

struct AssociationFolders {
    std::filesystem::path data_home;             // $XDG_DATA_HOME
    std::filesystem::path config_home;           // $XDG_CONFIG_HOME
    std::vector<std::filesystem::path> data_dirs;  // $XDG_DATA_DIRS

    static AssociationFolders from_environment();
};

// A harvel.desktop of $XDG_DATA_DIRS whose Exec names `program`.
bool registered_for_all_users(const AssociationFolders& folders, const std::filesystem::path& program);

// Writes or removes the associations, then has the desktop's MIME cache
// made again (update-desktop-database, when installed).
std::expected<void, std::string> set_torrent_associations(const AssociationFolders& folders, bool on,
                                                          const std::filesystem::path& program,
                                                          std::span<const std::uint8_t> icon_png);

// The display names of the other programs that open magnet links or
// .torrent files, magnet first, each once (letter case aside).
std::vector<std::string> other_torrent_handlers(const std::filesystem::path& program);

// The desktop has no settings page to send the user to for its defaults:
// empty, and the window shows the other holders' names instead.
inline std::string default_apps_address() { return {}; }

}  // namespace harvel::platform

#pragma once
// The program the desktop opens web links with, read as the desktop reads
// it: the MIME-apps lists in their XDG order name a desktop file for
// x-scheme-handler/https (else http), and that file's Exec line names the
// program. The same lists answer for any other MIME type. Nothing is run:
// the files are read, never a helper program.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::platform {

struct BrowserProgram {
    std::filesystem::path program;  // the Exec line's program, as written there
    std::string desktop_id;         // "firefox-esr.desktop"
};

// Where the lists and desktop files are looked for, from the environment.
struct XdgFolders {
    std::vector<std::filesystem::path> lists;         // mimeapps.list folders, first wins
    std::vector<std::filesystem::path> applications;  // desktop-file folders, first wins
    std::vector<std::string> desktops;                // $XDG_CURRENT_DESKTOP, lower case

    static XdgFolders from_environment();
};

// The desktop file the lists name first for a MIME type ("x-scheme-handler/
// https", "application/x-bittorrent"), of those that exist.
struct DesktopHandler {
    std::string desktop_id;
    std::filesystem::path file;
};
std::optional<DesktopHandler> default_handler(const XdgFolders& folders, std::string_view mime_type);

std::optional<BrowserProgram> default_browser(const XdgFolders& folders);

// The value of `key` ("Exec", "Name[fa]") in the group `group` ("Desktop
// Entry") of a desktop-entry style file, trimmed; nothing when the file or
// the key is missing.
std::optional<std::string> entry_value(const std::filesystem::path& file, std::string_view group,
                                       std::string_view key);

// The words of a desktop entry's Exec line, its quoting undone and its field
// codes (%u, %F, ...) dropped; nothing when the quoting is broken.
std::optional<std::vector<std::string>> exec_words(std::string_view exec);

}  // namespace harvel::platform

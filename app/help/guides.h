#pragma once
// The guide pages every Help button, link and key names by topic
// ("options.md", "browser-help.md#options"): pages shipped with the
// program (made from docs/ at build time, in the doc/ folder beside the
// program in a build tree, in share/doc/harvel when installed), in the
// interface's language where there is a translation; the project's online
// documentation only when no local page is found. `open_guide` finds the
// address and hands it to the desktop's opener on a job of its own (the
// window thread never looks at the disk for it); an off-screen run opens
// nothing and logs nothing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::app::help {

// The project's web address (the build's HARVEL_PROJECT_WEB).
std::string_view project_address();

// The folders that may hold the shipped pages of a program file: doc/
// beside it (a build tree), then ../share/doc/harvel (an installed copy).
std::vector<std::filesystem::path> page_folders(const std::filesystem::path& program);

// The topic's address; `program` is the running program file (none when
// unknown), whose folder may hold the pages (and HARVEL.html, the browser
// guide's own copy); `language` the interface's ("fa" looks in fa/ first).
std::string guide_address(std::string_view topic, const std::optional<std::filesystem::path>& program,
                          std::string_view language = "en");
// The same for this process's program file and interface language.
std::string guide_address(std::string_view topic);

// An absolute path as a file:// address, percent-encoded; none when it
// cannot be written as one.
std::optional<std::string> file_address(const std::filesystem::path& path);

void open_guide(std::string_view topic);

}  // namespace harvel::app::help

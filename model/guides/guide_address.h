#pragma once
// Where a guide page is read ("options.md", "video.md#javascript-runtime"):
// the pages shipped with the program (made from docs/ at build time, in the
// doc/ folder beside the program in a build tree, in share/doc/harvel when
// installed), in the interface's language where there is a translation;
// the project's online documentation only when no local page is found.
// The windows open these addresses; the console prints them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::model {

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
// The shipped page file that address names, none when no page is there.
std::optional<std::filesystem::path> guide_file(std::string_view topic,
                                                const std::optional<std::filesystem::path>& program,
                                                std::string_view language = "en");
// The same for this process's program file and interface language.
std::string guide_address(std::string_view topic);

// This process's program file, none when the system does not say.
std::optional<std::filesystem::path> running_program();

// An absolute path as a file:// address, percent-encoded; none when it
// cannot be written as one.
std::optional<std::string> file_address(const std::filesystem::path& path);

}  // namespace harvel::model

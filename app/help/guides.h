#pragma once
// The guide pages every Help button and help link names by topic ("options.md",
// "queues-and-scheduler.md#the-scheduler-window"): the project's online
// documentation, or the local HARVEL.html beside the program for the browser
// guide. `open_guide` hands the address to the desktop's opener on a job of
// its own; an off-screen run opens nothing and logs nothing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::app::help {

// The project's web address (the build's HARVEL_PROJECT_WEB).
std::string_view project_address();

// The topic's address; `program` is the running program file (none when
// unknown), whose folder may hold HARVEL.html.
std::string guide_address(std::string_view topic, const std::optional<std::filesystem::path>& program);
// The same for this process's program file.
std::string guide_address(std::string_view topic);

// An absolute path as a file:// address, percent-encoded; none when it
// cannot be written as one.
std::optional<std::string> file_address(const std::filesystem::path& path);

void open_guide(std::string_view topic);

}  // namespace harvel::app::help

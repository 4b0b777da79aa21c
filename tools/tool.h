#pragma once
// The three outside programs the video and gallery jobs run, by the index
// the settings and the console number them with, and the names their
// folders, records and files carry.

#include <array>
#include <cstdint>
#include <string_view>

namespace harvel::tools {

enum class Tool : std::uint8_t { YtDlp = 0, Ffmpeg = 1, GalleryDl = 2 };

inline constexpr std::array<Tool, 3> all_tools{Tool::YtDlp, Tool::Ffmpeg, Tool::GalleryDl};

// The tool folder's name and the tool's key in programs.json, also its name
// in error texts: "yt-dlp", "ffmpeg", "gallery-dl".
std::string_view tool_name(Tool tool);

// The program file inside a version folder. Linux programs carry no
// extension, so it is the tool's name.
inline std::string_view program_file_name(Tool tool) { return tool_name(tool); }

}  // namespace harvel::tools

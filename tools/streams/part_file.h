#pragma once
// The file one chosen format is kept in beside the output file before the
// formats are merged, named as yt-dlp names it: "Talk.mkv" gives
// "Talk.f137.mp4" for format 137 of extension mp4.

#include <filesystem>
#include <string_view>

namespace harvel::tools {

// `info_ext` is the whole video's "ext" (empty when absent), `format_ext`
// the format's own (the video's when it has none).
std::filesystem::path format_part_file(const std::filesystem::path& output, std::string_view info_ext,
                                       std::string_view format_id, std::string_view format_ext);

}  // namespace harvel::tools

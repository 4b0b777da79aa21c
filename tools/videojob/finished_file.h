#pragma once
// What a video job does with the file yt-dlp produced, or with what a
// failed merge left: the file must lie in the job's folder; an ".mp4" or
// ".m4a" that is really a transport stream or ADTS sound gets its own
// extension under a free name; its subtitles are the sidecars beside it;
// a failed merge lists the part files and leftovers it left.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/proc/cookie_args.h"

namespace harvel::tools {

inline constexpr std::size_t container_head_bytes = 8192;

// "aac" for ADTS sound (after any ID3v2 tags), "ts" for an MPEG transport
// stream; none when the head is what its name says.
std::optional<std::string> container_extension(std::string_view head);

// Renamed to "{stem}.{aac|ts}" (or "{stem} (2).ts" …) when its head says
// so, never over a file that is there; the path it has afterwards.
std::filesystem::path fix_container(const std::filesystem::path& file);

// The file's real path when it lies inside `folder`; none otherwise.
std::optional<std::filesystem::path> inside_folder(const std::filesystem::path& file,
                                                   const std::filesystem::path& folder);

// The subtitle files beside a finished file, sorted.
std::vector<std::filesystem::path> subtitle_sidecars(const std::filesystem::path& file);

// "137+140 1920x1080" → 137, 140.
std::vector<std::string> choice_format_ids(const std::optional<std::string>& choice);

// What a failed merge left in the "-o" folder: the job's leftovers, then
// "{stem}.f{id}.{media}" for the ids (names folded after the stem), no
// folders or links, sorted by path.
std::vector<std::filesystem::path> merge_leftovers(const ArgumentList& download,
                                                   const std::vector<std::string>& format_ids);

}  // namespace harvel::tools

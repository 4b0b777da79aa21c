#pragma once
// Which files in a video job's folder are the job's: the subtitles shipped
// with its finished video, and what it leaves behind (yt-dlp's temporary,
// partial and per-format files). Names only; callers check what a name is.
//
// Names on this system differ by case, so a file is the job's only when it
// begins with the job's prefix byte for byte: "Clip.mp4.part" belongs to a
// job "Clip", never to a job "clip" in the same folder, whose leftover list
// would otherwise offer it for deletion. The words after the prefix
// ("temp", "part", format tags, extensions) compare in ASCII lower case.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace harvel::tools {

// `prefix` is the finished file's stem and ".".
bool is_subtitle_sidecar(const std::filesystem::path& file, std::string_view prefix);

// `prefix` is the output stem and "."; `wide` also counts the job's
// subtitles ("{stem}.{language}.{ext}") and the finished file itself.
bool is_job_leftover(std::string_view file_name, std::string_view prefix, bool wide);

// One of the 19 media extensions a video job's files carry, lower case.
bool is_media_extension(std::string_view ext);

// "f137", "fhls-720p", "fdash-v1": a single format's part of a name.
bool is_format_tag(std::string_view text);

// "mp4.part", "mp4.ytdl", "mp4.part-frag3", "mp4.part-frag3.part", the
// parts already lower case.
bool is_fragment_part(std::span<const std::string> parts);

}  // namespace harvel::tools

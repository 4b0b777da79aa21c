#pragma once
// yt-dlp's information for the chosen format selector turned into the
// streams the program fetches itself, one per chosen format, or the reason
// yt-dlp must download the video: the first format refused decides for the
// whole video. The information is read as plain JSON.

#include <expected>
#include <filesystem>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/streams/stream.h"

namespace harvel::tools {

// "is_live" true, or "live_status" "is_live" or "is_upcoming".
bool is_live_video(const nlohmann::json& info);

// One format object (an entry of "requested_formats", or the information
// itself when it describes one format) saved to `file`.
std::expected<Stream, ToolDownloadReason> stream_from_format(const nlohmann::json& format,
                                                             const std::filesystem::path& file);
// The same when only the address matters.
std::expected<Stream, ToolDownloadReason> stream_of_format(const nlohmann::json& format);

// Each format in its own file beside `output`, named from its "format_id"
// ("0" without one) and "ext" (`default_ext` without one).
std::expected<std::vector<Stream>, ToolDownloadReason> streams_from_formats(const nlohmann::json& formats,
                                                                           const std::filesystem::path& output,
                                                                           std::string_view default_ext);

// The output file "filename" with the streams of "requested_formats" (when
// it has entries), else the information itself as the only stream.
std::expected<VideoStreams, ToolDownloadReason> streams_from_info(const nlohmann::json& info);

// Among "requested_formats" (when it is an array), else the information
// itself, the first whose "format_id" is this text.
const nlohmann::json* format_by_id(const nlohmann::json& info, std::string_view id);

}  // namespace harvel::tools

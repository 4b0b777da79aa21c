#pragma once
// The yt-dlp runs that ask about a video rather than download it: its
// information looked up afresh, and one format's fresh object, looked up
// again, filtered for reachable media servers and resolved by yt-dlp.

#include <expected>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tools/proc/cookie_args.h"
#include "tools/proc/tool_commands.h"
#include "tools/servers/server_checker.h"

namespace harvel::tools {

inline constexpr auto info_lookup_limit = std::chrono::seconds(90);

struct LookedUpInfo {
    nlohmann::json info;
    bool cookies_dropped = false;  // answered without the browser's cookies
};

// "-J --no-playlist --no-warnings" and the look-up arguments, within 90 s.
std::expected<LookedUpInfo, std::string> look_up_video_info(const std::filesystem::path& ytdlp, std::string_view page,
                                                            const ArgumentList& lookup, const ToolSettings& settings);

struct RefetchContext {
    std::filesystem::path ytdlp;
    std::string page;
    ArgumentList lookup;      // already through the cookie filter
    ArgumentList resolution;  // likewise
    std::set<std::string> excluded_servers;
    bool filter_servers = true;
    ToolSettings settings;
    std::filesystem::path work;  // where the information file goes
    ServerFilterConfig servers{};
};

std::expected<nlohmann::json, std::string> refetch_format(const RefetchContext& context, std::string_view format_id);

}  // namespace harvel::tools

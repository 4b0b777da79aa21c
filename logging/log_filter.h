#pragma once
// Which events reach the log: directives separated by commas, each a bare
// level for every target no other directive names, a bare target (every
// level), or target=level. A target's level is that of the longest
// directive target its name begins with, so "qrv=info" also covers
// `qrv_crash::client`. QRV_LOG gives the directives, else the built-in set.

#include <spdlog/common.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::logging {

using Level = spdlog::level::level_enum;

struct TargetLevel {
    std::string target;  // a prefix of the targets it covers
    Level level = Level::trace;
};

struct LogFilter {
    Level fallback = Level::off;  // for targets no directive names
    std::vector<TargetLevel> targets;

    Level level_for(std::string_view target) const;
};

// None when the text is not a filter: an unknown level, a target with
// characters no target has (targets are ASCII names joined by "::"), or no
// directive at all.
std::optional<LogFilter> parse_log_filter(std::string_view text);

// Warnings everywhere, the dump readers' targets at errors only, and the
// program's own targets at info.
inline constexpr std::string_view builtin_log_filter_text =
    "warn,minidump=error,minidump_processor=error,unwind=error,debug_files=error,qrv=info,"
    "qrv_app=info,harvel=info,qrv_engine=info,qrv_torrent=info,qrv_crash=info,qrv_tools=info,"
    "qrv_ipc=info,qrv_extract=info";

LogFilter builtin_log_filter();

// The filter QRV_LOG gives, or `otherwise` when it is unset or not a filter.
LogFilter environment_log_filter(LogFilter otherwise);

}  // namespace harvel::logging

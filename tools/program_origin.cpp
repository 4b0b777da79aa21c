#include "tools/program_origin.h"

#include <charconv>

#include "tools/find_tool.h"
#include "tools/proc/version_probe.h"
#include "tools/programs.h"

namespace harvel::tools {
namespace {

std::optional<unsigned> date_part(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// yt-dlp's versions are its release dates: "YYYY.MM.DD", a build number
// after them at most.
std::optional<std::chrono::sys_days> ytdlp_release_day(std::string_view version) {
    if (version.size() < 10 || version[4] != '.' || version[7] != '.') return std::nullopt;
    if (version.size() > 10 && version[10] != '.') return std::nullopt;
    const auto year = date_part(version.substr(0, 4));
    const auto month = date_part(version.substr(5, 2));
    const auto day = date_part(version.substr(8, 2));
    if (!year || !month || !day) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(*year)), std::chrono::month(*month),
                                           std::chrono::day(*day)};
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days(date);
}

std::optional<Installed> found_program(const std::filesystem::path& tools, Tool tool) {
    switch (tool) {
        case Tool::YtDlp: return find_ytdlp(tools);
        case Tool::Ffmpeg: return find_ffmpeg(tools);
        case Tool::GalleryDl: return find_gallery_dl(tools);
    }
    return std::nullopt;
}

}  // namespace

bool is_stale_ytdlp(std::string_view version, std::chrono::sys_days today) {
    const auto released = ytdlp_release_day(version);
    return released && today - *released > ytdlp_current_for;
}

std::chrono::sys_days utc_today() {
    return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
}

std::optional<RunningProgram> running_program(const std::filesystem::path& tools, Tool tool,
                                              std::chrono::sys_days today) {
    const auto found = found_program(tools, tool);
    if (!found) return std::nullopt;
    RunningProgram running{.exe = found->exe, .version = found->version, .origin = ProgramOrigin::OwnCopy};
    if (installed_program(tools, tool) == found) {
        running.origin = ProgramOrigin::User;
    } else if (is_system_setting(*found)) {
        running.origin = ProgramOrigin::System;
        const auto asked = probe_tool_version(tool, found->exe);
        running.version = asked ? asked->version : std::string();
        running.stale = tool == Tool::YtDlp && is_stale_ytdlp(running.version, today);
    }
    return running;
}

std::string_view origin_word(ProgramOrigin origin) {
    switch (origin) {
        case ProgramOrigin::User: return "user";
        case ProgramOrigin::OwnCopy: return "own";
        case ProgramOrigin::System: return "system";
    }
    return {};
}

}  // namespace harvel::tools

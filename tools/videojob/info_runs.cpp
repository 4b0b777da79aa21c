/*
 * Asks yt-dlp for a page's JSON and, for a single format, sends that JSON through a second yt-dlp
 * run. The refetch looks the page up, filters the answer by media server, writes it to an
 * information file and has yt-dlp resolve the wanted format from there. A failed step ends the
 * chain, and its text goes back to the caller.
 */
#include "tools/videojob/info_runs.h"

#include "i18n/tr.h"
#include "json/bounded_json.h"
#include "tools/proc/ytdlp_lookup.h"
#include "tools/servers/server_filter.h"
#include "tools/streams/format_streams.h"
#include "tools/videojob/download_run.h"
#include "tools/videojob/job_arguments.h"

namespace harvel::tools {

std::expected<LookedUpInfo, std::string> look_up_video_info(const std::filesystem::path& ytdlp, std::string_view page,
                                                            const ArgumentList& lookup, const ToolSettings& settings) {
    ArgumentList arguments{"-J", "--no-playlist", "--no-warnings"};
    arguments.insert(arguments.end(), lookup.begin(), lookup.end());
    auto looked = run_ytdlp_lookup(ytdlp, arguments, page, info_lookup_limit, settings);
    if (!looked) return std::unexpected(looked.error().text());
    auto info = json::parse_bounded_json(looked->output);
    if (!info) return std::unexpected(i18n::tr("yt-dlp gave no video information"));
    return LookedUpInfo{std::move(*info), looked->cookies_dropped};
}

std::expected<nlohmann::json, std::string> refetch_format(const RefetchContext& context, std::string_view format_id) {
    auto looked = look_up_video_info(context.ytdlp, context.page, context.lookup, context.settings);
    if (!looked) return std::unexpected(std::move(looked.error()));
    // Must come before the dump below: yt-dlp resolves from the written file, so a format filtered
    // out later would still be on offer.
    filter_by_reachable_servers(looked->info, context.excluded_servers, context.filter_servers,
                                context.settings.network, context.servers);
    auto file = InfoFile::write(temp_info_path(context.work), looked->info.dump());
    if (!file) return std::unexpected(std::move(file.error()));
    // The job's own selector gives way to the one id, so "-f 137+140" becomes "-f 137" and nothing
    // else is resolved.
    auto resolved = resolve_formats(context.ytdlp, with_format_selector(context.resolution, format_id), file->path(),
                                    context.settings);
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    const nlohmann::json* format = format_by_id(*resolved, format_id);
    if (!format)
        return std::unexpected(i18n::format_named(
            i18n::tr("the page no longer offers format {format}"), {{"format", format_id}}));
    // Returned as a copy, since the pointer leads into `resolved`, which ends with this call.
    return *format;
}

}  // namespace harvel::tools

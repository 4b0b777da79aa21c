/*
 * Brings the results of work done off the window thread into the dialog, and decides when a
 * look-up or a download may start. start_lookup leaves a slot and the look-up's context in the
 * dialog; take_background polls that slot later, and the context then serves for the error's
 * advice or passes to the playlist. A finished install clears the known tools, so the tools step,
 * which runs after it in the same call, posts a new search at once. That search's answer rebuilds
 * the found video's choices.
 */
#include "app/media/video/video_background.h"

#include <asio/post.hpp>
#include <string>
#include <utility>

#include "app/media/context/page_context.h"
#include "app/media/texts/ytdlp_messages.h"
#include "app/netwatch/tool_settings.h"
#include "engine/async/blocking_pool.h"
#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "tools/manifest/manifest_probe.h"
#include "tools/video/video_pages.h"

namespace harvel::app::media {

namespace {

// Cookies may come as a list or as a raw header; a header of nothing but spaces counts as none.
bool page_cookies_sent(const VideoDialog& dialog) {
    if (!dialog.lookup_context) return false;
    const tools::PageContext& page = dialog.lookup_context->page;
    if (!page.cookies.empty()) return true;
    return page.cookie_header && !i18n::trim_unicode_space(*page.cookie_header).empty();
}

void take_lookup(VideoDialog& dialog) {
    if (!dialog.lookup) return;
    auto outcome = dialog.lookup->take();
    // Nothing there yet: the slot stays and is asked again on the next call.
    if (!outcome) return;
    // A set slot means a running look-up to can_look_up and download_blocked, so it goes whatever
    // the outcome is.
    dialog.lookup.reset();
    dialog.declared_video.reset();
    if (auto* failed = std::get_if<LookupFailed>(&*outcome)) {
        // The browser from the settings is passed on only when the page sent no cookies of its
        // own.
        dialog.error = explain_ytdlp_error(failed->error, page_cookies_sent(dialog),
                                           page_cookies_sent(dialog) ? std::nullopt : tool_settings().cookie_browser,
                                           failed->facts);
    } else if (auto* video = std::get_if<FoundVideo>(&*outcome)) {
        dialog.declared_video = std::move(video->declared);
        dialog.apply_lookup(std::move(video->video));
    } else if (auto* playlist = std::get_if<tools::PlaylistSummary>(&*outcome)) {
        if (!dialog.lookup_context) return;
        // The exchange leaves the dialog without a context; a plain move would leave an optional
        // that still holds an emptied one.
        LookupContext context = std::move(*std::exchange(dialog.lookup_context, std::nullopt));
        dialog.playlist = PlaylistDialog::open(std::move(context.ytdlp), dialog.looked_up, std::move(context.page),
                                               playlist->count, playlist->title);
    }
}

void take_install(VideoDialog& dialog) {
    if (dialog.install == VideoTool::none || !dialog.install_slot) return;
    auto result = dialog.install_slot->take();
    if (!result) return;
    // The tool is kept for the message while the dialog stops counting as installing, which lets
    // look-ups start again.
    const VideoTool tool = std::exchange(dialog.install, VideoTool::none);
    dialog.install_slot.reset();
    // Cleared after a failure too, so take_tools searches again either way.
    dialog.tools.reset();
    if (const auto* failure = std::get_if<std::string>(&*result)) {
        dialog.error = i18n::format_named(i18n::tr("{what} could not be installed: {error}"),
                                          {{"what", tool == VideoTool::ytdlp ? "yt-dlp" : "ffmpeg"}, {"error", *failure}});
    }
    // The tools are found again: the found video's choices follow them.
}

void take_tools(VideoDialog& dialog, const WakeFunction& wake) {
    if (dialog.tools) return;
    if (!dialog.tools_search) {
        dialog.tools_search = ResultSlot<ToolsCache>::make_empty();
        // The job holds its own share of the slot, so it can still fill it when the dialog is
        // gone.
        asio::post(engine::blocking_pool(), [slot = dialog.tools_search, wake] { slot->fill_and_wake(find_tools(), wake); });
        return;
    }
    auto found = dialog.tools_search->take();
    if (!found) return;
    dialog.tools_search.reset();
    // Set before the choices are made again, because apply_lookup reads ffmpeg_found() from it.
    dialog.tools = std::move(*found);
    // The choices follow the tools found now.
    dialog.reapply_found();
}

}  // namespace

bool reads_itself(std::string_view address) {
    return tools::manifest::manifest_address(tools::player_url_to_page(i18n::trim_unicode_space(address))).has_value();
}

bool can_look_up(const VideoDialog& dialog) {
    // An address the program reads itself still waits for the tools to be known; until then a
    // yt-dlp that is there would look missing.
    return is_lookup_address(dialog.address) && !dialog.lookup && dialog.install == VideoTool::none &&
           (dialog.ytdlp_found() || (dialog.tools && reads_itself(dialog.address)));
}

std::optional<std::string> download_blocked(const VideoDialog& dialog) {
    if (!dialog.found && !dialog.playlist) return std::string();
    if (dialog.lookup || dialog.install != VideoTool::none) return std::string();
    // Both sides are trimmed, so a space typed after the looked-up address does not block, while
    // any other edit does.
    if (i18n::trim_unicode_space(dialog.address) != dialog.looked_up) return std::string("Look up the new address first");
    if (dialog.playlist) {
        if (dialog.playlist->running()) return std::string("Wait for the list, or stop listing");
        if (dialog.playlist->chosen_count == 0) return std::string();
        return std::nullopt;
    }
    if (dialog.found->choices.empty() || i18n::trim_unicode_space(dialog.file_name).empty()) return std::string();
    return std::nullopt;
}

void take_background(VideoDialog& dialog, const WakeFunction& wake) {
    take_lookup(dialog);
    take_install(dialog);
    take_tools(dialog, wake);
}

bool start_lookup(VideoDialog& dialog, engine::Runtime& runtime, const WakeFunction& wake) {
    if (!can_look_up(dialog)) return false;
    dialog.look_up_pending = false;
    // Rewritten before lookup_request() compares it with request_address, which for_page stored in
    // the same page form; otherwise the request's cookies would not go along.
    dialog.address = tools::player_url_to_page(i18n::trim_unicode_space(dialog.address));
    auto slot = LookupSlot::make_empty();
    const tools::PageContext context = page_context_of_request(dialog.lookup_request());
    // Left empty when yt-dlp was not found, which can_look_up lets through only for an address the
    // program reads itself.
    const std::filesystem::path ytdlp = dialog.ytdlp_found() ? dialog.tools->ytdlp->exe : std::filesystem::path();
    dialog.lookup_context = LookupContext{ytdlp, context};
    const std::string page(i18n::trim_unicode_space(dialog.address));
    start_dialog_lookup(DialogLookup{ytdlp, page, context}, runtime, slot, wake);
    dialog.lookup = std::move(slot);
    dialog.looked_up = page;
    // The former result goes, so nothing from the old page can be downloaded while the new look-up
    // runs.
    dialog.found.reset();
    dialog.playlist.reset();
    dialog.error.reset();
    return true;
}

}  // namespace harvel::app::media

/*
 * Derives what the dialog's page displays from the VideoDialog state, computing it afresh on each
 * call instead of storing it. The helpers at the top answer for the playlist or the chosen
 * quality, and the status line, subtitle rows and check boxes build on them. The order of the
 * tests decides which of several true facts is displayed. Only start_tool_install and
 * helpers_window_closed change the dialog.
 */
#include "app/media/video/video_page_facts.h"

#include <algorithm>
#include <array>

#include "app/tasks/tool_install_jobs.h"
#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "model/network/shared_network.h"
#include "tools/video/selectors.h"

namespace harvel::app::media {

namespace {

const tools::QualityChoice* page_chosen_quality(const VideoDialog& dialog) {
    // Unlike video_download, an index out of range gives no quality here instead of the last one.
    if (dialog.playlist || !dialog.found || dialog.choice >= dialog.found->choices.size()) return nullptr;
    return &dialog.found->choices[dialog.choice];
}

std::optional<std::string> page_chosen_extension(const VideoDialog& dialog) {
    if (dialog.playlist) return dialog.playlist->extension;
    if (const auto* chosen = page_chosen_quality(dialog)) return chosen->ext;
    return std::nullopt;
}

bool page_container_holds_subtitles(std::string_view ext) {
    constexpr std::array<std::string_view, 4> holding{"mp4", "mkv", "mov", "m4v"};
    // Case is ignored, so "MP4" passes, while "webm" does not.
    return std::ranges::any_of(holding, [ext](std::string_view one) { return i18n::equals_ignoring_ascii_case(one, ext); });
}

bool page_audio_conversion(const VideoDialog& dialog) {
    if (dialog.playlist) return dialog.playlist->audio_choice().has_value();
    const auto* chosen = page_chosen_quality(dialog);
    // Conversion is read from the selector, not the extension, so a sound format that isn't an
    // audio choice doesn't count as converted.
    return chosen && tools::parse_audio_choice(chosen->selector).has_value();
}

std::size_t page_written_tracks(const VideoDialog& dialog) {
    return static_cast<std::size_t>(
        std::ranges::count_if(dialog.languages, [](const tools::SubtitleLanguage& one) { return !one.automatic; }));
}

}  // namespace

std::optional<ToolOffer> tool_offer(const VideoDialog& dialog) {
    if (!dialog.tools) return std::nullopt;
    // ffmpeg is offered only once yt-dlp is there, so the user sees one offer at a time.
    if (!dialog.ytdlp_found()) {
        return ToolOffer{VideoTool::ytdlp, "Video lookups use yt-dlp (about 23 MB, checked against its signature).",
                         "Install yt-dlp"};
    }
    if (!dialog.ffmpeg_found()) {
        return ToolOffer{VideoTool::ffmpeg, "The best qualities, MP3, Opus and FLAC need ffmpeg (about 80 MB).",
                         "Install ffmpeg"};
    }
    return std::nullopt;
}

VideoStatus video_status(const VideoDialog& dialog) {
    // The tests run from the most pressing state down, and the first that holds wins: an install
    // hides a running look-up, which hides the playlist or video found earlier.
    if (dialog.install != VideoTool::none) return VideoStatus::installing;
    // A look-up asked for before the tools are found shows as running.
    if (dialog.lookup || (dialog.look_up_pending && !dialog.tools && is_lookup_address(dialog.address)))
        return VideoStatus::looking_up;
    if (dialog.playlist) return VideoStatus::playlist;
    const auto offer = tool_offer(dialog);
    if (dialog.found) {
        // An error keeps the runtime note away, and the status falls through to the ffmpeg offer
        // or the title.
        if (!dialog.error && dialog.found->video.js_runtime_trouble) return VideoStatus::runtime_note;
        // Missing ffmpeg matters here only if the best quality has to be merged. Otherwise the
        // title stays, even while tool_offer has something to offer.
        if (offer && offer->tool == VideoTool::ffmpeg && tools::best_needs_merge(dialog.found->video)) {
            return VideoStatus::ffmpeg_offer;
        }
        return VideoStatus::title;
    }
    return offer ? VideoStatus::offer : VideoStatus::none;
}

std::string_view install_status_text(VideoTool tool) {
    return tool == VideoTool::ffmpeg ? "Downloading and verifying ffmpeg (about 80 MB)..."
                                     : "Downloading and verifying yt-dlp...";
}

std::vector<std::string> subtitle_entries(const VideoDialog& dialog) {
    // Before a video is found the list is just "None"; this wording is for a page known to have no
    // subtitles.
    if (dialog.found && dialog.languages.empty()) return {i18n::tr("None on this page")};
    std::vector<std::string> entries{i18n::tr("None")};
    // The extra row shifts the languages. Two written and one automatic language give five rows,
    // the first language at index 2; one written and one automatic give three rows, the first
    // language at index 1.
    if (page_written_tracks(dialog) >= 2) entries.push_back(i18n::tr("All the uploader's"));
    for (const tools::SubtitleLanguage& language : dialog.languages) {
        entries.push_back(language.automatic
                              ? i18n::format_named(i18n::tr("{language}, automatic"), {{"language", language.name}})
                              : language.name);
    }
    return entries;
}

bool subtitles_enabled(const VideoDialog& dialog) {
    return !dialog.languages.empty() && !dialog.choice_is_audio().value_or(false);
}

std::size_t shown_subtitle(const VideoDialog& dialog) {
    if (!subtitles_enabled(dialog)) return 0;
    // dialog.subtitle may be left from a longer list, so it is cut to the last row. The list has
    // at least one row, so the subtraction cannot wrap.
    return std::min(dialog.subtitle, subtitle_entries(dialog).size() - 1);
}

BoxState embed_subs_box(const VideoDialog& dialog) {
    const bool chosen = subtitles_enabled(dialog) && dialog.subtitle != 0;
    // With no subtitles chosen the box is disabled without a tip, since there is nothing to
    // explain.
    if (!chosen) return {};
    if (!dialog.ffmpeg_found()) return {false, "This needs ffmpeg"};
    const auto ext = page_chosen_extension(dialog);
    // An unknown extension is treated like a container that can't hold subtitles.
    if (!ext || !page_container_holds_subtitles(*ext)) return {false, "Only MP4 and MKV videos can hold subtitles"};
    return {true, std::nullopt};
}

BoxState chapters_box(const VideoDialog& dialog) {
    if (!dialog.ffmpeg_found()) return {false, "This needs ffmpeg"};
    if (page_audio_conversion(dialog)) return {false, "MP3, Opus and FLAC files are saved without chapters"};
    return {true, std::nullopt};
}

bool shows_flac_note(const VideoDialog& dialog) {
    const auto* chosen = page_chosen_quality(dialog);
    // The runtime note takes the place of the FLAC note when both would apply.
    return chosen && chosen->selector == "flac:" && video_status(dialog) != VideoStatus::runtime_note;
}

bool start_tool_install(VideoDialog& dialog, VideoTool tool, const asio::any_io_executor& runtime,
                        const WakeFunction& wake) {
    // Refusing here leaves the dialog as it was, its error included.
    if (tool == VideoTool::none || !dialog.tools || !dialog.tools->folder) return false;
    // The job is given the slot before the dialog takes it over by move; the other order would
    // hand the job an emptied one.
    auto slot = InstallSlot::make_empty();
    start_tool_install_job(runtime, tool == VideoTool::ytdlp ? tools::Tool::YtDlp : tools::Tool::Ffmpeg,
                           *dialog.tools->folder, model::net_config_snapshot(), slot, wake);
    // From here video_status reports the install ahead of everything else.
    dialog.install = tool;
    dialog.install_slot = std::move(slot);
    dialog.error.reset();
    return true;
}

void helpers_window_closed(VideoDialog& dialog) {
    // Without tools, tool_offer stays silent until they have been found again.
    dialog.helpers_opened = false;
    // Found again off the window thread; the video is applied again then.
    dialog.tools.reset();
}

}  // namespace harvel::app::media

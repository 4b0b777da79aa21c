/*
 * Keeps the video dialog's fields in step as the address, the found video, the tools and the
 * chosen quality change. apply_lookup turns a video into choices and subtitle rows, and
 * reapply_found sends the same video through it again once other tools are known, carrying the
 * chosen label over. Both end in choice_changed, which names the file and lets the folder follow a
 * switch between sound and picture. A label that no choice offers is kept until a later list
 * brings it.
 */
#include "app/media/video/video_dialog.h"

#include <utility>

#include "app/media/context/page_context.h"
#include "app/media/texts/video_names.h"
#include "app/watch/clipboard_service.h"
#include "engine/url.h"
#include "i18n/text_pieces.h"
#include "i18n/ui_locale.h"
#include "i18n/text_case.h"
#include "model/categories/absolute_folder.h"
#include "tools/find_tool.h"
#include "tools/tools_folder.h"
#include "tools/video/selectors.h"
#include "tools/video/video_pages.h"

namespace harvel::app::media {

namespace {

// Compares the paths in normal form, so "/videos/a/../b" and "/videos/b" are the same folder.
bool dialog_same_folder(std::string_view a, std::string_view b) {
    return model::absolute_folder(a).lexically_normal() == model::absolute_folder(b).lexically_normal();
}

}  // namespace

ToolsCache find_tools() {
    ToolsCache cache;
    cache.folder = tools::tools_folder();
    if (!cache.folder) return cache;
    cache.ytdlp = tools::find_ytdlp(*cache.folder);
    cache.ffmpeg = tools::find_ffmpeg(*cache.folder);
    return cache;
}

bool is_lookup_address(std::string_view address) {
    const auto url = engine::Url::parse(i18n::trim_unicode_space(address));
    return url && (url->scheme() == "http" || url->scheme() == "https");
}

VideoDialog VideoDialog::blank(const std::filesystem::path& folder) {
    VideoDialog dialog;
    dialog.folder = folder.string();
    // Remembered apart from the shown folder, so that a switch from sound back to picture has a
    // folder to return to.
    dialog.video_folder = dialog.folder;
    return dialog;
}

VideoDialog VideoDialog::make_new(const std::filesystem::path& folder) {
    VideoDialog dialog = blank(folder);
    dialog.clipboard_ticket = clipboard::ask();
    return dialog;
}

VideoDialog VideoDialog::for_page(const std::filesystem::path& folder, std::string_view address,
                                  ipc::IpcRequest request) {
    VideoDialog dialog = blank(folder);
    std::string page = tools::player_url_to_page(address);
    // The referrer came with the player's address and does not fit the page put in its place; the
    // rest of the request stays.
    if (page != address) request.referer.reset();
    dialog.address = page;
    dialog.request_address = std::move(page);
    dialog.request = std::move(request);
    dialog.look_up_pending = true;
    return dialog;
}

VideoDialog& VideoDialog::with_subs(const model::Subs& saved) {
    subs = saved;
    embed_subs = saved.embed;
    return *this;
}

VideoDialog& VideoDialog::with_audio_folder(const std::optional<std::filesystem::path>& music) {
    audio_folder = music ? std::optional(music->string()) : std::nullopt;
    return *this;
}

ipc::IpcRequest VideoDialog::lookup_request() const {
    if (i18n::trim_unicode_space(address) == request_address) return request;
    return {};
}

void VideoDialog::apply_lookup(tools::VideoDetails video) {
    // The request's title replaces the video's own only while the box still holds the page that
    // the request came with.
    if (auto title = title_from_request(request, video, request_address);
        title && i18n::trim_unicode_space(address) == request_address) {
        video.title = std::move(*title);
    }
    // Made before the video is moved into the found page below, as is the languages list.
    auto choices = tools::video_choices(video, ffmpeg_found());
    choice = 0;
    error = choices.empty() ? std::optional<std::string>("No video this can download on that page") : std::nullopt;
    languages = tools::subtitle_languages(video, i18n::ui_language());
    // The row is worked out anew for each video, since the saved languages may stand in other rows
    // or be missing.
    subtitle = row_for_subs(languages, tools::SubtitleChoice{subs.langs, subs.automatic, subs.embed});
    found = FoundPage{std::move(video), std::move(choices)};
    ++applied;
    choice_changed();
}

void VideoDialog::reapply_found() {
    if (!found) return;
    // A quality chosen before stays chosen while the new choices still offer it.
    std::optional<std::string> chosen = pending_choice;
    // Row 0 is the default and does not count as chosen, so a waiting label stays in force there;
    // any other valid row outranks it.
    if (choice != 0 && choice < found->choices.size()) chosen = tools::choice_label(found->choices[choice]);
    tools::VideoDetails video = std::move(found->video);
    found.reset();
    apply_lookup(std::move(video));
    // Comes after apply_lookup, which has set the choice back to 0. A label no longer offered goes
    // to wait in pending_choice.
    if (chosen) select_choice_by_text(*chosen);
}

std::optional<bool> VideoDialog::choice_is_audio() const {
    // A playlist answers first, as it has one sound or picture setting and no list of qualities.
    if (playlist) return playlist->audio_only;
    if (found && choice < found->choices.size()) {
        const auto& chosen = found->choices[choice];
        return tools::selector_is_audio(chosen.selector, chosen.ext);
    }
    return std::nullopt;
}

void VideoDialog::choice_changed() {
    if (found && choice < found->choices.size()) {
        file_name = suggested_file_name(found->video.title, found->choices[choice]);
    }
    // Runs without a found video too, since a playlist can also switch between sound and picture.
    follow_audio_folder();
}

void VideoDialog::follow_audio_folder() {
    const auto audio = choice_is_audio();
    if (!audio || *audio == last_audio) return;
    // Noted even when no audio folder is set, so a folder given later acts on the next switch and
    // not on the present choice.
    last_audio = *audio;
    if (!audio_folder) return;
    const std::string& leaving = *audio ? video_folder : *audio_folder;
    const std::string& entering = *audio ? *audio_folder : video_folder;
    // With "/videos" for pictures and "/music" for sound, choosing a sound turns "/videos" into
    // "/music" and a picture turns it back. A folder the user picked, such as "/other", matches
    // neither and stays.
    if (dialog_same_folder(folder, leaving)) folder = entering;
}

void VideoDialog::select_choice_by_text(std::string_view text) {
    if (!found) return;
    const std::string wanted = i18n::unicode_lower(text);
    for (std::size_t index = 0; index < found->choices.size(); ++index) {
        const tools::QualityChoice& offered = found->choices[index];
        const std::string label = i18n::unicode_lower(tools::choice_label(offered));
        // A sound's label may be given without its leading "Audio only".
        const bool same = label == wanted || (offered.is_audio() && label == "audio only " + wanted);
        if (!same) continue;
        choice = index;
        reveal_choice = true;
        // Dropped on a match, or a later reapply_found() could bring back a label asked for
        // earlier.
        pending_choice.reset();
        choice_changed();
        return;
    }
    pending_choice = std::string(text);
}

void VideoDialog::take_clipboard_text(std::optional<std::string> text) {
    clipboard_ticket.reset();
    // An address entered while the clipboard was being read wins over its text.
    if (!text || !address.empty()) return;
    std::string trimmed(i18n::trim_unicode_space(*text));
    if (is_lookup_address(trimmed)) address = std::move(trimmed);
}

}  // namespace harvel::app::media

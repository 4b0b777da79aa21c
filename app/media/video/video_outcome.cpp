/*
 * Turns the state of the video dialog into the outcome that closes it. download_outcome resolves
 * the folder once, lets a playlist take precedence, and otherwise asks video_download for a single
 * request. The dialog is only read here, so the caller can still take its choices afterwards.
 */
#include "app/media/video/video_outcome.h"

#include <string>

#include "app/media/texts/subtitle_rows.h"
#include "app/media/texts/video_names.h"
#include "engine/naming/sanitize.h"
#include "engine/url.h"
#include "i18n/text_pieces.h"
#include "model/categories/absolute_folder.h"

namespace harvel::app::media {

namespace {

std::string video_trimmed(std::string_view text) { return std::string(i18n::trim_unicode_space(text)); }

model::Subs video_subs_record(const tools::SubtitleChoice& choice) { return {choice.langs, choice.automatic, choice.embed}; }

// The declared video downloads from its own address, with the page that
// declared it as the referrer and neither the page's origin nor cookies.
bool use_declared_video(const VideoDialog& dialog, VideoRequest& download) {
    // The declared video belongs to the address that was looked up. Once the user has edited the
    // address, it no longer applies.
    if (!dialog.declared_video || video_trimmed(dialog.address) != dialog.looked_up) return false;
    auto declared = engine::Url::parse(dialog.declared_video->url);
    // Returns before download is touched, so the caller can fall back to the page address and the
    // plain look-up request.
    if (!declared) return false;
    download.page = std::move(*declared);
    // The whole look-up request is copied first, then the fields that must differ are overwritten;
    // the other order would undo them.
    download.request = dialog.lookup_request();
    download.request.referer = dialog.declared_video->page;
    download.request.origin.reset();
    download.request.cookies.reset();
    return true;
}

}  // namespace

model::Category dialog_category(const VideoDialog& dialog) {
    // A choice whose kind is not known counts as video.
    const bool audio = dialog.audio_folder && dialog.choice_is_audio().value_or(false);
    return model::Category{audio ? model::CategoryKind::Music : model::CategoryKind::Video};
}

std::optional<VideoRequest> video_download(const VideoDialog& dialog, const std::filesystem::path& folder) {
    if (!dialog.found || dialog.found->choices.empty()) return std::nullopt;
    auto page = engine::Url::parse(video_trimmed(dialog.address));
    if (!page) return std::nullopt;
    const auto& choices = dialog.found->choices;
    // A choice past the end falls back to the last quality: 7 with three choices gives index 2.
    // The empty test above keeps size() - 1 from wrapping.
    const tools::QualityChoice& chosen = choices[std::min(dialog.choice, choices.size() - 1)];
    const std::string name = engine::sanitize_file_name(video_trimmed(dialog.file_name));
    // The suggestion is trimmed and sanitized just like the typed name, so a character changed by
    // sanitizing alone doesn't make the download count as named by the user.
    const std::string suggested =
        engine::sanitize_file_name(video_trimmed(suggested_file_name(dialog.found->video.title, chosen)));
    const auto row = subs_from_row(dialog.languages, dialog.subtitle, dialog.embed_subs);

    VideoRequest download;
    download.size_hint = chosen.size;
    download.page = std::move(*page);
    download.selector = chosen.selector;
    download.target = folder / name;
    download.subs = video_subs_record(subs_for_choice(chosen, row));
    download.category = dialog_category(dialog);
    download.start_now = dialog.start_now.value_or(true);
    download.named = name != suggested;
    // Remembers the row as chosen, before subs_for_choice fits it to the quality. A page without
    // subtitles leaves remembered_subs unset.
    if (!dialog.languages.empty()) download.remembered_subs = video_subs_record(row);
    if (!use_declared_video(dialog, download)) download.request = dialog.lookup_request();
    return download;
}

VideoOutcome download_outcome(const VideoDialog& dialog) {
    const auto folder = model::absolute_folder(dialog.folder);
    if (dialog.playlist) {
        return dialog.playlist->outcome(folder, dialog.ffmpeg_found(), dialog.lookup_request(), dialog_category(dialog),
                                        dialog.start_now.value_or(true));
    }
    if (auto download = video_download(dialog, folder)) return std::move(*download);
    // Reached with nothing found, no quality or an address that doesn't parse.
    return CloseDialog{};
}

}  // namespace harvel::app::media

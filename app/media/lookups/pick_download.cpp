/*
 * Turns a pick into a VideoRequest in one pass: it checks the page's address, works out the title
 * and file name, chooses the folder, fits the subtitles to the video and fills in the request.
 */
#include "app/media/lookups/pick_download.h"

#include <string>

#include "app/media/texts/subtitle_rows.h"
#include "app/media/texts/video_names.h"
#include "engine/url.h"
#include "i18n/text_pieces.h"
#include "tools/video/selectors.h"

namespace harvel::app::media {

std::optional<VideoRequest> video_download_from_pick(const PickedVideo& picked, const std::filesystem::path& video_folder,
                                                     const std::optional<std::filesystem::path>& music_folder,
                                                     bool start, const model::Subs& remembered_subs) {
    auto page = engine::Url::parse(picked.page);
    if (!page || (page->scheme() != "http" && page->scheme() != "https")) return std::nullopt;
    const tools::QualityChoice& choice = picked.choice;
    // The request's title wins over the video's. Unlike in answer_title, it is not cut here.
    const std::string title = title_from_request(picked.request, picked.video, picked.page).value_or(picked.video.title);
    const std::string name(i18n::trim_unicode_space(suggested_file_name(title, choice)));
    // Takes both a music folder and a selector for sound alone. The one flag decides the folder
    // and the category below, so the two cannot disagree.
    const bool music = music_folder && tools::selector_is_audio(choice.selector, choice.ext);

    const tools::SubtitleChoice remembered{remembered_subs.langs, remembered_subs.automatic, remembered_subs.embed};
    const tools::SubtitleChoice subs = saved_subs_for_choice(picked.video, choice, remembered);

    VideoRequest download;
    download.size_hint = choice.size;
    download.request = picked.request;
    download.page = std::move(*page);
    download.selector = choice.selector;
    download.target = (music ? *music_folder : video_folder) / name;
    download.subs = model::Subs{subs.langs, subs.automatic, subs.embed};
    // The job gets the look-up object itself, shared and not copied, with the selector and label
    // it was picked for. `started()` comes from the look-up, not from the moment of the pick.
    download.info = KeptVideoInfo{tools::CachedLookup{choice.selector, tools::choice_label(choice), picked.info, picked.ffmpeg},
                                  picked.info->started()};
    download.category = model::Category{music ? model::CategoryKind::Music : model::CategoryKind::Video};
    download.start_now = start;
    download.named = false;
    return download;
}

}  // namespace harvel::app::media

/*
 * Converts between a row of the subtitles list and a subtitle choice, in both directions. Both
 * directions take the row of the first track from one helper, so they agree on whether the "all"
 * row exists. Fitting a saved choice to a video runs it through both: to a row of that video's
 * list, back to a choice, and then through the limits of the chosen quality.
 */
#include "app/media/texts/subtitle_rows.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "i18n/text_pieces.h"
#include "i18n/ui_locale.h"

namespace harvel::app::media {
namespace {

constexpr std::string_view all_tracks_code = "all";

std::size_t written_track_count(const SubtitleTracks& tracks) {
    return static_cast<std::size_t>(
        std::ranges::count(tracks, false, &tools::SubtitleLanguage::automatic));
}

// The row of the first track; 2 when the list has its "all" row.
std::size_t first_track_row(const SubtitleTracks& tracks) {
    return written_track_count(tracks) > 1 ? 2 : 1;
}

std::string subtitle_base_language(std::string_view code) {
    // Without a separator the search gives npos and the whole code is kept: "pt_BR" gives "pt",
    // and "PT" gives "pt" too.
    return i18n::ascii_lower(code.substr(0, code.find_first_of("-_")));
}

std::optional<std::size_t> first_track_where(
    const SubtitleTracks& tracks, const std::function<bool(const tools::SubtitleLanguage&)>& fits) {
    const auto found = std::ranges::find_if(tracks, fits);
    if (found == tracks.end()) return std::nullopt;
    return static_cast<std::size_t>(found - tracks.begin());
}

std::optional<std::size_t> matching_track(const SubtitleTracks& tracks,
                                          const tools::SubtitleChoice& saved) {
    // Takes the first saved language and ignores further ones; the callers have made sure that
    // there is one.
    const std::string& wanted = saved.langs.front();
    // The flag matters where a language is both written and automatic: dropping this pass would
    // turn a saved automatic "en" into the written one whenever that comes first.
    if (auto exact = first_track_where(tracks, [&](const auto& t) {
            return t.code == wanted && t.automatic == saved.automatic;
        }))
        return exact;
    if (auto same_code = first_track_where(tracks, [&](const auto& t) { return t.code == wanted; }))
        return same_code;
    const std::string base = subtitle_base_language(wanted);
    return first_track_where(tracks,
                             [&](const auto& t) { return subtitle_base_language(t.code) == base; });
}

}  // namespace

tools::SubtitleChoice subs_from_row(const SubtitleTracks& tracks, std::size_t row, bool embed) {
    tools::SubtitleChoice choice{.langs = {}, .automatic = false, .embed = embed};
    if (row == 0) return choice;
    const std::size_t first = first_track_row(tracks);
    if (first == 2 && row == 1) {
        choice.langs = {std::string(all_tracks_code)};
        return choice;
    }
    // Cannot go below zero: row 0 has returned, and so has row 1 when tracks start at 2. A row
    // past the end falls through to the choice without languages.
    const std::size_t index = row - first;
    if (index < tracks.size()) {
        choice.langs = {tracks[index].code};
        choice.automatic = tracks[index].automatic;
    }
    return choice;
}

std::size_t row_for_subs(const SubtitleTracks& tracks, const tools::SubtitleChoice& saved) {
    if (saved.langs.empty() || tracks.empty()) return 0;
    const std::size_t first = first_track_row(tracks);
    if (saved.langs.front() == all_tracks_code) {
        if (first == 2) return 1;
        // Without an "all" row at most one track is written, so that one stands for all; automatic
        // tracks do not count, and with nothing else the answer is row 0.
        const auto written = first_track_where(tracks, [](const auto& t) { return !t.automatic; });
        return written ? first + *written : 0;
    }
    const auto found = matching_track(tracks, saved);
    return found ? first + *found : 0;
}

tools::SubtitleChoice subs_for_choice(const tools::QualityChoice& choice,
                                      const tools::SubtitleChoice& subs) {
    if (choice.is_audio()) return {.langs = {}, .automatic = false, .embed = false};
    return {.langs = subs.langs,
            .automatic = subs.automatic,
            .embed = subs.embed && tools::can_embed_subtitles(choice)};
}

tools::SubtitleChoice saved_subs_for_choice(const tools::VideoDetails& video,
                                            const tools::QualityChoice& choice,
                                            const tools::SubtitleChoice& saved) {
    const SubtitleTracks tracks = tools::subtitle_languages(video, i18n::ui_language());
    // The way through the row swaps the saved code for the track's own: "pt_BR" comes out as
    // "pt-PT" when that is the match.
    return subs_for_choice(choice, subs_from_row(tracks, row_for_subs(tracks, saved), saved.embed));
}

}  // namespace harvel::app::media

#pragma once
// The subtitles list of the media dialogs and the saved subtitle choice,
// each read as the other. The list's rows: 0 is no subtitles; 1 is every
// track, there only when more than one track is written for the video (not
// automatic); then one row per track, in the track list's order.

#include <cstddef>
#include <vector>

#include "tools/video/choices.h"
#include "tools/video/video_details.h"
#include "tools/videojob/subtitle_options.h"

namespace harvel::app::media {

using SubtitleTracks = std::vector<tools::SubtitleLanguage>;

tools::SubtitleChoice subs_from_row(const SubtitleTracks& tracks, std::size_t row, bool embed);

// A saved code matches its own track first (the same automatic flag, then
// any), then the first track of its base language ("pt_BR" finds "pt-PT");
// no match is row 0.
std::size_t row_for_subs(const SubtitleTracks& tracks, const tools::SubtitleChoice& saved);

// Sound alone takes no subtitles; they are embedded only in a container
// that holds them.
tools::SubtitleChoice subs_for_choice(const tools::QualityChoice& choice,
                                      const tools::SubtitleChoice& subs);

// The saved choice as this video's tracks (in the interface's language)
// can meet it, for this quality.
tools::SubtitleChoice saved_subs_for_choice(const tools::VideoDetails& video,
                                            const tools::QualityChoice& choice,
                                            const tools::SubtitleChoice& saved);

}  // namespace harvel::app::media

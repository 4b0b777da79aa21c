/*
 * Fills a video dialog with fixed data so that its pages can be displayed without running a
 * look-up. The two talks are JSON passed through tools::parse_video_info and apply_lookup, so they
 * take the same form as parsed video details, while the playlist comes from
 * PlaylistDialog::example. open_video_sample picks the sample and gives the optional argument its
 * meaning.
 */
#include "app/media/video/video_samples.h"

#include <string>

#include "tools/video/video_details.h"

namespace harvel::app::media {

namespace {

constexpr std::string_view sample_talk_address = "https://example.com/talk";
constexpr std::string_view sample_playlist_address = "https://example.com/playlist";

// Covers the cases a quality list has to sort out: two formats with sound alone (140 and 251), one
// with picture and sound together (18), and five with picture alone. At 2160 lines there are both
// HDR10 and SDR, and 136 gives only an approximate size.
constexpr std::string_view sample_talk_json = R"json({"title":"A conference talk about download managers, recorded in Lisbon",
"duration":1830,"language":"en",
"subtitles":{"de":[{"name":"German"}],"pt-PT":[{"name":"Portuguese (Portugal)"}],"ar":[{"name":"Arabic"}]},
"automatic_captions":{"en-orig":[{"name":"English (Original)"}],"en":[{"name":"English"}]},
"formats":[
{"format_id":"140","ext":"m4a","vcodec":"none","acodec":"mp4a.40.2","quality":3,"tbr":129.5,"filesize":29600000},
{"format_id":"251","ext":"webm","vcodec":"none","acodec":"opus","quality":3,"tbr":121.8,"filesize":27900000},
{"format_id":"18","ext":"mp4","height":360,"fps":30,"vcodec":"avc1.42001E","acodec":"mp4a.40.2","filesize":61000000},
{"format_id":"701","ext":"mp4","height":2160,"fps":60,"vcodec":"av01.0.13M.10","acodec":"none","dynamic_range":"HDR10","filesize":1951000000},
{"format_id":"337","ext":"webm","height":2160,"fps":60,"vcodec":"vp09.02.51.10","acodec":"none","dynamic_range":"HDR10","filesize":2248000000},
{"format_id":"315","ext":"webm","height":2160,"fps":60,"vcodec":"vp9","acodec":"none","dynamic_range":"SDR","filesize":1870000000},
{"format_id":"299","ext":"mp4","height":1080,"fps":60,"vcodec":"avc1.64002A","acodec":"none","dynamic_range":"SDR","filesize":412000000},
{"format_id":"136","ext":"mp4","height":720,"fps":30,"vcodec":"avc1.4D401F","acodec":"none","dynamic_range":"SDR","filesize_approx":201000000}]})json";

// No format here has picture and sound together, so each height needs the separate sound of 140.
constexpr std::string_view sample_adaptive_json = R"json({"title":"A conference talk about download managers, recorded in Lisbon",
"duration":1830,"language":"en",
"formats":[
{"format_id":"140","ext":"m4a","vcodec":"none","acodec":"mp4a","filesize":29000000},
{"format_id":"137","ext":"mp4","height":1080,"vcodec":"avc1","acodec":"none","filesize":412000000},
{"format_id":"136","ext":"mp4","height":720,"vcodec":"avc1","acodec":"none","filesize":201000000}]})json";

void show_sample_talk(VideoDialog& dialog, std::string_view json, bool without_runtime) {
    dialog.address = std::string(sample_talk_address);
    // Address and looked_up must agree and nothing may be pending, or the sample would look like
    // an edited address or a look-up still to run.
    dialog.looked_up = dialog.address;
    dialog.look_up_pending = false;
    auto video = tools::parse_video_info(json);
    // Sample text that doesn't parse leaves only the address changed; what the dialog had found
    // before stays.
    if (!video) return;
    // Set before the video is moved into the dialog, so apply_lookup already sees it.
    video->js_runtime_trouble = without_runtime;
    dialog.apply_lookup(std::move(*video));
}

}  // namespace

void show_sample_video(VideoDialog& dialog, std::optional<std::string_view> choice) {
    show_sample_talk(dialog, sample_talk_json, false);
    // Selected last, because the choices exist only after the look-up has been applied.
    if (choice) dialog.select_choice_by_text(*choice);
}

void show_sample_adaptive(VideoDialog& dialog, bool without_runtime) {
    show_sample_talk(dialog, sample_adaptive_json, without_runtime);
}

void show_sample_playlist(VideoDialog& dialog, std::optional<std::string_view> preset) {
    dialog.address = std::string(sample_playlist_address);
    dialog.looked_up = dialog.address;
    dialog.look_up_pending = false;
    // A video found earlier is dropped, so the dialog holds the playlist alone.
    dialog.found.reset();
    dialog.playlist = PlaylistDialog::example(preset);
}

// The argument is a quality's text for subs, the word "runtime" for adaptive and a preset for
// playlist. The page and helpers samples ignore it.
void open_video_sample(VideoDialog& dialog, VideoSample sample, std::optional<std::string_view> argument) {
    switch (sample) {
        case VideoSample::page: break;
        case VideoSample::subs: show_sample_video(dialog, argument); break;
        // An absent argument compares unequal, which gives the sample without the runtime trouble.
        case VideoSample::adaptive: show_sample_adaptive(dialog, argument == "runtime"); break;
        case VideoSample::playlist: show_sample_playlist(dialog, argument); break;
        // Only sets the flag; show_video_sample opens the window itself.
        case VideoSample::helpers: dialog.helpers_opened = true; break;
    }
}

}  // namespace harvel::app::media

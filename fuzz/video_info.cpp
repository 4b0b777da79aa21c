// yt-dlp's answers: an info JSON read as a kind and as a video, the choices
// and subtitle languages made from it, its lines read as listing entries,
// and the extension repair, which must leave its own output as it is.

#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "tools/video/choices.h"
#include "tools/video/info_extensions.h"
#include "tools/video/info_records.h"

using namespace harvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::text_of(data, size));
    (void)tools::read_raw_kind(text);
    if (auto video = tools::parse_video_info(text)) {
        for (const bool ffmpeg : {true, false}) (void)tools::video_choices(*video, ffmpeg);
        (void)tools::best_needs_merge(*video);
        (void)tools::subtitle_languages(*video, "en");
        if (video->needs_size()) video->set_size(1);
    }
    for (const auto line : fuzz::split(text, "\n")) (void)tools::read_raw_entry(line);
    const std::string fixed = tools::fix_info_extensions(text);
    if (fixed != text && tools::fix_info_extensions(fixed) != fixed) std::abort();
    return 0;
}

// Which names in a job's folder are its subtitles and its leftovers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/video/job_files.h"

namespace harvel::tools {
namespace {

// One row of the table below. narrow is the answer expected when the third argument of
// is_job_leftover is false, wide the one when it is true. No row is narrow without being wide, so
// passing true only adds names: clip.en.vtt and clip.mp4 join, while clip.mp4.part counts either
// way.
struct LeftoverCase {
    const char* name;
    const char* prefix;
    bool narrow;
    bool wide;
};

// Small differences decide a row. A fragment needs its number, so part-frag3 counts and part-frag
// does not, and a fragment may end in .part but not in .ytdl.
TEST(VideoJobFiles, LeftoversOfAStem) {
    const std::vector<LeftoverCase> cases{
        {"clip.temp.mp4", "clip.", true, true},
        {"clip.f137.mp4", "clip.", true, true},
        {"clip.f137.mp4.qrv.part", "clip.", true, true},
        {"clip.f251.webm.qrv.json", "clip.", true, true},
        {"clip.mp4.part", "clip.", true, true},
        {"clip.mp4.ytdl", "clip.", true, true},
        {"clip.mp4.part-frag3", "clip.", true, true},
        {"clip.mp4.part-frag3.part", "clip.", true, true},
        {"clip.f137.mp4.part", "clip.", true, true},
        {"clip.fhls-720p.mp4.part-frag12", "clip.", true, true},
        {"clip.mp4.part-Frag12", "clip.", true, true},
        // The job's subtitles and finished file, only when asked for.
        {"clip.en.vtt", "clip.", false, true},
        {"clip.pt-BR.srv3", "clip.", false, true},
        {"clip.en-US.json3", "clip.", false, true},
        {"clip.mp4", "clip.", false, true},
        // Not the job's.
        {"clip.f.mp4", "clip.", false, false},
        {"clip..mp4", "clip.", false, false},
        {"clip", "clip.", false, false},
        {"clip.English subtitles.srt", "clip.", false, false},
        {"clip.temp.txt", "clip.", false, false},
        {"clip.mp4.part-frag", "clip.", false, false},
        {"clip.mp4.part-frag3.ytdl", "clip.", false, false},
        {"clip.f137.mp4.qrv.tmp", "clip.", false, false},
        {"clip.fhls-best.mp4", "clip.", false, false},
        {"clip.doc.part", "clip.", false, false},
        {"other.mp4.part", "clip.", false, false},
        // The prefix is the stem as written; what follows it ignores case.
        {"Clip.MP4.PART", "Clip.", true, true},
        {"Clip.MP4.PART", "clip.", false, false},
        {"Clip.mp4.part", "clip.", false, false},
        {"clip.mp4.part", "Clip.", false, false},
        {"Clip.TEMP.Mp4", "Clip.", true, true},
        {"Clip.EN.VTT", "Clip.", false, true},
    };
    for (const auto& c : cases) {
        // The trace names the row, since several rows share a name and differ only in the prefix.
        SCOPED_TRACE(std::string(c.name) + " with " + c.prefix);
        EXPECT_EQ(is_job_leftover(c.name, c.prefix, false), c.narrow);
        EXPECT_EQ(is_job_leftover(c.name, c.prefix, true), c.wide);
    }
}

// A tag is f and digits, or f, a protocol, a dash and a part holding a digit: fdash-v1 passes and
// fhls-best fails. The digit in fmp4 does not help without the dash. F137 fails here, although
// case after the prefix does not matter in leftover names.
TEST(VideoJobFiles, FormatTags) {
    for (const char* tag : {"f137", "fhls-720p", "fdash-v1", "fhttp-1080", "f0", "f1_a"}) {
        EXPECT_TRUE(is_format_tag(tag)) << tag;
    }
    for (const char* text : {"f", "fhls-best", "f1.2", "137", "F137", "fmp4", "f-1", "fhls-", "f 1"}) {
        EXPECT_FALSE(is_format_tag(text)) << text;
    }
}

// The prefix ends in a dot, which keeps clipper.en.vtt out. The language may be absent, as in
// clip.srt. A srv3 file is no sidecar, though the wide leftover check accepts one. A path ending
// in a slash has no file name and is refused.
TEST(VideoJobFiles, SubtitlesBesideTheFinishedFile) {
    struct Case {
        const char* path;
        bool sidecar;
    };
    for (const Case& c : std::vector<Case>{
             {"/videos/clip.en.vtt", true},
             {"/videos/clip.en.VTT", true},
             {"/videos/clip.srt", true},
             {"/videos/clip.de.ttml", true},
             {"/videos/clip.de.ass", true},
             {"/videos/Clip.en.vtt", false},
             {"/videos/clip.en.srv3", false},
             {"/videos/clip.en", false},
             {"/videos/clipper.en.vtt", false},
             {"/videos/other.en.vtt", false},
             {"/videos/", false},
         }) {
        EXPECT_EQ(is_subtitle_sidecar(c.path, "clip."), c.sidecar) << c.path;
    }
}

}  // namespace
}  // namespace harvel::tools

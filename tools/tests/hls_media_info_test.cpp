// A master and its first media list made into the video information the
// look-up shows: the order of the formats, their ids and sizes, the
// subtitles, and the masters whose quality list would be ambiguous.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/hls/master_playlist.h"
#include "tools/hls/media_info.h"

namespace harvel::tools::hls {
namespace {

// The segments add up to 10.5 seconds, which is read as 10. The expected sizes below are worked
// out from that 10.
const std::string ten_seconds =
    "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4.0,\na.ts\n#EXTINF:4.0,one\nb.ts\n#EXTINF:2.5\nc.ts\n#EXT-X-ENDLIST\n";

// Puts the header in front of the body. A function that returns a value cannot use ASSERT_TRUE, so
// a refused body is reported with its text and an empty master is handed back, which lets the test
// go on without reading an empty optional.
HlsMaster master_of(const std::string& body) {
    static const engine::WhatwgUrl base = *engine::parse_whatwg_url("https://cdn.example/show/master.m3u8");
    const auto master = read_hls_master("#EXTM3U\n" + body, base);
    EXPECT_TRUE(master) << body;
    return master.value_or(HlsMaster{});
}

// The address has no default here: streams in these tests often differ in little else, so each
// caller names its own.
std::string variant(const std::string& attributes, const std::string& uri) {
    return "#EXT-X-STREAM-INF:" + attributes + "\n" + uri + "\n";
}

// Keeps the order of the formats, so one comparison checks both the ids and the sorting.
std::vector<std::string> ids_of(const VideoDetails& details) {
    std::vector<std::string> ids;
    for (const VideoFormat& format : details.formats) ids.push_back(format.format_id);
    return ids;
}

// English is written before Deutsch on purpose; the sorted result must turn them round. The
// entries give no bit rate, which leaves their formats without a size.
const std::string audio_group =
    "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English\",URI=\"en.m3u8\"\n"
    "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"Deutsch\",URI=\"de.m3u8\"\n";

TEST(hls_media_info, FormatsComeSortedWithSizesFromTheListsDuration) {
    const HlsMaster master = master_of(
        audio_group +
        variant(R"(BANDWIDTH=2500000,RESOLUTION=1280x720,CODECS="avc1.64001f,mp4a.40.2",AUDIO="aud")", "720.m3u8") +
        variant(R"(BANDWIDTH=800000,RESOLUTION=640x360,CODECS="avc1.4d401e,mp4a.40.2",AUDIO="aud")", "360.m3u8") +
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"x\",LANGUAGE=\"fr\",URI=\"fr.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"y\",LANGUAGE=\"de\",URI=\"de-s.m3u8\"\n");
    // The second argument stands for the media list of the master's first stream. Its length is
    // applied to all formats, so only one list has to be fetched.
    const auto details = read_hls_media_info(master, ten_seconds);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->duration, 10.0);
    EXPECT_EQ(details->title, "master");
    EXPECT_FALSE(details->direct);
    EXPECT_FALSE(details->language);
    EXPECT_TRUE(details->automatic_captions.empty());
    // The formats come out in ascending order, sound first, although 720 was written before 360.
    // The order of 800 and 2500 follows the streams and not the text of the ids, where "2500"
    // would come before "800". The two audio formats differ only in their names, which decide
    // between them.
    EXPECT_EQ(ids_of(*details), (std::vector<std::string>{"aud-Deutsch", "aud-English", "800", "2500"}));
    const VideoFormat& audio = details->formats[0];
    EXPECT_FALSE(audio.size);
    EXPECT_FALSE(audio.has_video);
    EXPECT_TRUE(audio.has_audio);
    const VideoFormat& hd = details->formats[3];
    // 2500 thousand bits per second over 10 seconds are 25,000,000 bits, and divided by 8 that
    // makes 3,125,000 bytes.
    EXPECT_EQ(hd.size, 3'125'000u);
    EXPECT_EQ(hd.height, 720u);
    EXPECT_EQ(hd.vcodec, "avc1.64001f");
    // The variant names mp4a.40.2, but its sound comes from the "aud" group, so the format is
    // offered as silent.
    EXPECT_EQ(hd.acodec, "none");
    EXPECT_FALSE(hd.has_audio);
    for (const VideoFormat& format : details->formats) {
        EXPECT_EQ(format.ext, "mp4");
        EXPECT_TRUE(format.is_hls);
        // The mark is set on the audio formats as well, although these have no size to go with it.
        EXPECT_TRUE(format.size_is_estimate);
    }
    // Sorted by language: French was written first and comes out second.
    EXPECT_EQ(details->subtitles, (std::vector<SubtitleEntry>{{"de", "de"}, {"fr", "fr"}}));
}

TEST(hls_media_info, TheFirstStreamsListMustBeUsable) {
    // The master stays the same throughout and is first shown to work with a good list, so each
    // refusal below must come from the list.
    const HlsMaster master = master_of(variant("BANDWIDTH=1000000,RESOLUTION=640x360", "a.m3u8"));
    EXPECT_TRUE(read_hls_media_info(master, ten_seconds));
    // In order: no end tag, 0.9 seconds in all, a protected key method, and a control character
    // that makes the text itself unreadable. Any of these leaves no information at all, not a
    // result without a duration.
    for (const std::string& refused : {
             std::string("#EXTM3U\n#EXTINF:4.0,\na.ts\n"),
             std::string("#EXTM3U\n#EXTINF:0.4,\na.ts\n#EXTINF:0.5,\nb.ts\n#EXT-X-ENDLIST\n"),
             std::string("#EXTM3U\n#EXT-X-KEY:METHOD=SAMPLE-AES,URI=\"k\"\n#EXTINF:4,\na.ts\n#EXT-X-ENDLIST\n"),
             std::string("#EXTM3U\n#EXTINF:4,\na.ts\n\f#EXT-X-ENDLIST\n"),
         }) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(read_hls_media_info(master, refused));
    }
}

TEST(hls_media_info, FormatIdsAreMadeUnique) {
    struct Case {
        std::vector<std::string> names;  // empty: no NAME, the bit rate's id
        std::vector<std::string> ids;  // empty: refused
    };
    // Equal ids are numbered from 0 in sorted order, and an id that occurs once keeps its text. A
    // lone "webm" gets an f in front, while "mp4", which is also the ext of these formats, stays.
    // The numbering comes first: two "webm" become webm-0 and webm-1 and need no f. In the refused
    // rows the new ids meet an existing one: "a" turns into "a-0" beside a written "a-0", and
    // "webm" into "fwebm" beside a written "fwebm".
    for (const Case& c : std::vector<Case>{
             {{"", ""}, {"1000-0", "1000-1"}},
             {{"webm"}, {"fwebm"}},
             {{"mp4"}, {"mp4"}},
             {{"webm", "webm"}, {"webm-0", "webm-1"}},
             {{"HD", "SD", "HD", "HD"}, {"HD-0", "SD", "HD-1", "HD-2"}},
             // Ids that would still meet refuse the master.
             {{"a", "a", "a-0"}, {}},
             {{"webm", "fwebm"}, {}},
         }) {
        SCOPED_TRACE(c.names.front() + " of " + std::to_string(c.names.size()));
        // Rising heights keep the sorted order the order written.
        std::string body;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            // An empty name leaves the attribute out altogether, so the id falls back to the bit
            // rate, 1000 for each of them.
            const std::string name = c.names[i].empty() ? "" : ",NAME=\"" + c.names[i] + "\"";
            body += variant("BANDWIDTH=1000000,RESOLUTION=640x" + std::to_string(360 + i) + name,
                            std::to_string(i) + ".m3u8");
        }
        const auto details = read_hls_media_info(master_of(body), ten_seconds);
        // An empty list of ids marks a refusal, so the result must not be dereferenced in that
        // case.
        if (c.ids.empty()) {
            EXPECT_FALSE(details);
            continue;
        }
        ASSERT_TRUE(details);
        EXPECT_EQ(ids_of(*details), c.ids);
    }
    // Of two level streams but for their address, the one written first takes -0.
    const auto level = read_hls_media_info(
        master_of(variant("BANDWIDTH=1000000,RESOLUTION=640x360", "b.m3u8") +
                  variant("BANDWIDTH=1000000,RESOLUTION=640x360", "a.m3u8")),
        ten_seconds);
    ASSERT_TRUE(level);
    EXPECT_EQ(ids_of(*level), (std::vector<std::string>{"1000-0", "1000-1"}));
}

TEST(hls_media_info, StreamsSortByPictureSizeRateCodecsAndBitRate) {
    struct Case {
        const char* name;
        std::string smaller;
        std::string greater;
    };
    // Several rows give the smaller stream the higher bit rate, which shows that the earlier key
    // decides alone. In the second row the short sides 700 and 720 count, though the first picture
    // is wider and has more pixels. A frame rate of -5 still ranks above none at all. The "bit
    // rate" row has names in the opposite order, and only the last row, with all else equal, comes
    // down to the id.
    for (const Case& c : std::vector<Case>{
             {"sound only before a picture", R"(BANDWIDTH=9000000,CODECS="mp4a.40.2")",
              R"(BANDWIDTH=100000,RESOLUTION=16x16)"},
             {"the short side, not the height", R"(BANDWIDTH=1000000,RESOLUTION=2000x700)",
              R"(BANDWIDTH=1000000,RESOLUTION=720x1280)"},
             {"no frame rate before one", R"(BANDWIDTH=1000000,RESOLUTION=640x360)",
              R"(BANDWIDTH=1000000,RESOLUTION=640x360,FRAME-RATE=-5)"},
             {"frame rate", R"(BANDWIDTH=9000000,RESOLUTION=640x360,FRAME-RATE=30)",
              R"(BANDWIDTH=1000000,RESOLUTION=640x360,FRAME-RATE=60)"},
             {"video codec", R"(BANDWIDTH=9000000,RESOLUTION=640x360,CODECS="avc1.64001f,mp4a.40.2")",
              R"(BANDWIDTH=1000000,RESOLUTION=640x360,CODECS="av01.0.08M.08,mp4a.40.2")"},
             {"sound codec", R"(BANDWIDTH=9000000,RESOLUTION=640x360,CODECS="avc1.64001f,mp4a.40.2")",
              R"(BANDWIDTH=1000000,RESOLUTION=640x360,CODECS="avc1.64001f,flac")"},
             {"bit rate", R"(BANDWIDTH=1000000,RESOLUTION=640x360,NAME="z")",
              R"(BANDWIDTH=2000000,RESOLUTION=640x360,NAME="a")"},
             {"format id", R"(BANDWIDTH=1000000,RESOLUTION=640x360,NAME="HD")",
              R"(BANDWIDTH=1000000,RESOLUTION=640x360,NAME="HDR")"},
         }) {
        SCOPED_TRACE(c.name);
        // The greater stream is written first, so the expected result cannot come from the order
        // in the text. Without audio renditions the streams keep that order, which fixes the
        // indexes used below.
        const HlsMaster master = master_of(variant(c.greater, "g.m3u8") + variant(c.smaller, "s.m3u8"));
        ASSERT_EQ(master.streams.size(), 2u);
        const HlsStream& greater = master.streams[0];
        const HlsStream& smaller = master.streams[1];
        // Both directions and a stream against itself are checked, because sorting needs an order
        // that does not contradict itself.
        EXPECT_EQ(compare_streams(smaller, greater), std::strong_ordering::less);
        EXPECT_EQ(compare_streams(greater, smaller), std::strong_ordering::greater);
        EXPECT_EQ(compare_streams(greater, greater), std::strong_ordering::equal);
    }
}

TEST(hls_media_info, AHeightOfferedTwoWaysRefusesTheMaster) {
    // Gives the two variants different addresses and returns only whether the master was taken.
    // The fixed list makes equal bit rates into equal sizes.
    const auto with = [](const char* a, const char* b) {
        return read_hls_media_info(master_of(variant(a, "a.m3u8") + variant(b, "b.m3u8")), ten_seconds).has_value();
    };
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        bool taken;
    };
    // A height is ambiguous when its largest formats tie in size but differ in frame rate class or
    // in having sound. At 3000000 bits per second both streams come to 3,750,000 bytes, so 30
    // against 60 fps refuses; at 2000000 the slower one is smaller and drops out of the
    // comparison. Rates are rounded first, so 50 and 50.4 agree. The sound-only pair has no height
    // to share and passes despite its equal sizes.
    for (const Case& c : std::vector<Case>{
             {"30 and 60 fps, equal sizes", "BANDWIDTH=3000000,RESOLUTION=1280x720,FRAME-RATE=30",
              "BANDWIDTH=3000000,RESOLUTION=1280x720,FRAME-RATE=60", false},
             {"30 and 60 fps, only the larger compared", "BANDWIDTH=2000000,RESOLUTION=1280x720,FRAME-RATE=30",
              "BANDWIDTH=3000000,RESOLUTION=1280x720,FRAME-RATE=60", true},
             {"50 and 50.4 fps round alike", "BANDWIDTH=3000000,RESOLUTION=1280x720,FRAME-RATE=50",
              "BANDWIDTH=3000000,RESOLUTION=1280x720,FRAME-RATE=50.4", true},
             {"24 and 30 fps are one class", "BANDWIDTH=3000000,RESOLUTION=1280x720,FRAME-RATE=24",
              "BANDWIDTH=3000000,RESOLUTION=1280x720", true},
             {"with and without sound, equal sizes",
              R"(BANDWIDTH=5000000,RESOLUTION=1920x1080,CODECS="avc1.640028,mp4a.40.2")",
              R"(BANDWIDTH=5000000,RESOLUTION=1920x1080,CODECS="avc1.640028")", false},
             {"with and without sound, different sizes",
              R"(BANDWIDTH=5000000,RESOLUTION=1920x1080,CODECS="avc1.640028,mp4a.40.2")",
              R"(BANDWIDTH=4000000,RESOLUTION=1920x1080,CODECS="avc1.640028")", true},
             {"sound only at two rates", R"(BANDWIDTH=128000,CODECS="mp4a.40.2")",
              R"(BANDWIDTH=128000,CODECS="mp4a.40.5")", true},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(with(c.a, c.b), c.taken);
    }
    // Audio renditions never disagree: no frame rate, always sound, one container.
    EXPECT_TRUE(read_hls_media_info(
        master_of(audio_group + "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"Fr\",URI=\"fr.m3u8\"\n" +
                  variant(R"(BANDWIDTH=1000000,RESOLUTION=640x360,AUDIO="aud")", "v.m3u8")),
        ten_seconds));
}

TEST(hls_media_info, SubtitlesAreNamedByTheirLanguage) {
    // The language serves as both parts of the entry, and "und" is kept as an ordinary one. The
    // result is sorted whatever order the master used.
    EXPECT_EQ(hls_subtitles({"fr", "und", "de"}),
              (std::vector<SubtitleEntry>{{"de", "de"}, {"fr", "fr"}, {"und", "und"}}));
    // "live_chat" is left out, even when that leaves the list empty.
    EXPECT_TRUE(hls_subtitles({"live_chat"}).empty());
}

}  // namespace
}  // namespace harvel::tools::hls

// HLS streams read by the program made format records, and the heights
// offered made choices with the selector yt-dlp is handed.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tools/hls/master_playlist.h"
#include "tools/video/choices.h"
#include "tools/video/variant_formats.h"

namespace harvel::tools {
namespace {

// The master playlist Debian's ffmpeg writes for four streams, with the
// NAME attribute its muxer leaves out added, two of them alike.
constexpr std::string_view named_master =
    "#EXTM3U\n#EXT-X-VERSION:3\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=2000000,RESOLUTION=1280x720,CODECS=\"avc1.64001f,mp4a.40.2\",NAME=\"720p\"\n"
    "out_0.m3u8\n\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=1500000,RESOLUTION=1280x720,CODECS=\"avc1.64001f,mp4a.40.2\",NAME=\"720p\"\n"
    "out_1.m3u8\n\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=640x360,CODECS=\"avc1.64001e,mp4a.40.2\",NAME=\"webm\"\n"
    "out_2.m3u8\n\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=400000,RESOLUTION=426x240,CODECS=\"avc1.640015,mp4a.40.2\",NAME=\"mp4\"\n"
    "out_3.m3u8\n";

// The playlist names its streams relatively, so it is read together with a base address. If
// reading fails, the failure is recorded and an empty master returned, which lets the calling test
// fail on its comparisons instead of dereferencing nothing.
hls::HlsMaster master() {
    const auto base = engine::parse_whatwg_url("http://127.0.0.1:8080/show/master.m3u8");
    auto read = hls::read_hls_master(named_master, *base);
    EXPECT_TRUE(read.has_value());
    return read ? *read : hls::HlsMaster{};
}

// Sets only the label of each stream, as ids are derived from labels and their order alone.
std::vector<hls::HlsStream> labelled(const std::vector<std::string>& labels) {
    std::vector<hls::HlsStream> streams(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) streams[i].format_id = labels[i];
    return streams;
}

TEST(VariantFormats, IdsFromAPlaylistAreUniqueAndNeverAnExtension) {
    const auto streams = master().streams;
    // The two "720p" labels are numbered from 0. "webm" would read as a file extension and gets an
    // "f" in front, while "mp4" is kept as it is.
    EXPECT_EQ(variant_format_ids(streams), (std::vector<std::string>{"720p-0", "720p-1", "fwebm", "mp4"}));

    const auto formats = variant_formats(streams, variant_format_ids(streams), 10.0);
    ASSERT_EQ(formats.size(), 4U);
    // 2,000,000 bits per second over 10 seconds is 20,000,000 bits, or 2,500,000 bytes.
    EXPECT_EQ(formats[0].size, 2'500'000U);
    EXPECT_EQ(formats[0].height, 720U);
    EXPECT_EQ(formats[0].ext, "mp4");
    EXPECT_TRUE(formats[0].size_is_estimate);
    EXPECT_TRUE(formats[0].has_video && formats[0].has_audio);
    EXPECT_EQ(formats[3].format_id, "mp4");
}

TEST(VariantFormats, IdTable) {
    struct Case {
        std::vector<std::string> labels;
        std::vector<std::string> ids;
    };
    // Each repeated label has its own counter in order of appearance, so a, b, a, b, a becomes
    // a-0, b-0, a-1, b-1, a-2, and a label seen once gets no number. The extension check compares
    // the whole label with its case, so "WEBM" and "webm2" stay unchanged.
    const std::vector<Case> cases{
        {{"720p", "720p", "1080p"}, {"720p-0", "720p-1", "1080p"}},
        {{"webm", "mp4", "mhtml", "3gp"}, {"fwebm", "mp4", "fmhtml", "f3gp"}},
        {{"mp4", "mp4"}, {"mp4-0", "mp4-1"}},
        {{"a", "b", "a", "b", "a"}, {"a-0", "b-0", "a-1", "b-1", "a-2"}},
        {{"WEBM", "webm2"}, {"WEBM", "webm2"}},
    };
    for (const auto& c : cases) EXPECT_EQ(variant_format_ids(labelled(c.labels)), c.ids);
}

TEST(VariantFormats, SizeOnlyFromAPositiveFiniteRate) {
    struct Case {
        std::optional<double> tbr;
        std::optional<std::uint64_t> size;
    };
    // The rate is in kilobits per second: 2000 * 1000 / 8 * 10 seconds gives 2,500,000 bytes.
    // Zero, negative, infinite, NaN and absent rates give no size. 1e300 is finite but far beyond
    // 64 bits, so the size stops at the maximum; converting such a double directly would be
    // undefined behaviour.
    const std::vector<Case> cases{
        {2000.0, 2'500'000U},
        {0.0, std::nullopt},
        {-5.0, std::nullopt},
        {std::nullopt, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {1e300, std::numeric_limits<std::uint64_t>::max()},
    };
    for (const auto& c : cases) {
        hls::HlsStream stream;
        stream.tbr = c.tbr;
        EXPECT_EQ(variant_formats({stream}, {"x"}, 10.0).at(0).size, c.size) << c.tbr.value_or(-1);
    }
}

TEST(VariantFormats, NoneCodecMeansThatTrackIsAbsent) {
    hls::HlsStream sound;
    sound.vcodec = "none";
    sound.acodec = "mp4a.40.2";
    hls::HlsStream picture;
    // The video codec stays unset here, and the track still counts as present: only the word
    // "none" rules a track out.
    picture.acodec = "none";
    const auto formats = variant_formats({sound, picture}, {"a", "v"}, 1.0);
    EXPECT_FALSE(formats[0].has_video);
    EXPECT_TRUE(formats[0].has_audio);
    EXPECT_TRUE(formats[1].has_video);
    EXPECT_FALSE(formats[1].has_audio);
}

// The extension is fixed to "webm", so an "mp4" in a resulting choice must come from the merging
// and not from the input.
VideoFormat format(std::string id, std::optional<std::uint64_t> size, bool estimate, bool audio) {
    VideoFormat f;
    f.format_id = std::move(id);
    f.ext = "webm";
    f.size = size;
    f.size_is_estimate = estimate;
    f.has_audio = audio;
    return f;
}

TEST(HeightChoices, MergedPictureAndSoundSelectors) {
    const VideoFormat picture = format("137", 1000, false, false);
    const VideoFormat sound = format("140", 200, false, true);
    // The group and the sound are passed as pointers, so the formats must outlive the call.
    const auto merged = height_choices({{1080, std::nullopt, std::nullopt, std::nullopt, &picture}}, &sound, true, {});
    ASSERT_EQ(merged.size(), 1U);
    // yt-dlp tries the parts between slashes from left to right: first the exact ids, then the
    // best picture of that height with the best sound, then a single file of that height. The size
    // is 1000 + 200, exact because neither part is an estimate.
    EXPECT_EQ(merged[0].selector, "137+140/bv*[height=1080]+ba/b[height=1080]");
    EXPECT_EQ(merged[0].ext, "mp4");
    EXPECT_EQ(merged[0].size, 1200U);
    EXPECT_FALSE(merged[0].approx);

    // An id with a space cannot go into a selector, so only the height is left. The size is then
    // approximate although 500 was exact, as the height may select another format.
    const VideoFormat odd = format("a b", 500, false, true);
    const auto single = height_choices({{480, std::nullopt, std::nullopt, std::nullopt, &odd}}, nullptr, false, {});
    EXPECT_EQ(single[0].selector, "b[height=480]");
    EXPECT_EQ(single[0].ext, "webm");
    EXPECT_TRUE(single[0].approx);
}

TEST(HeightChoices, SizeAndApproximationTable) {
    struct Case {
        const char* name;
        VideoFormat picture;
        std::optional<VideoFormat> sound;
        std::optional<std::uint64_t> size;
        bool approx;
    };
    // Sizes add up only when the sound is really merged in. "best" is a word of yt-dlp's selector
    // language, so it cannot serve as an id: the sound drops out, leaving 100, marked approximate.
    // Without a picture size there is no total, and nothing to call approximate. A picture with
    // its own sound ignores the separate one and stays at an exact 100.
    const std::vector<Case> cases{
        {"estimated picture", format("1", 100, true, false), format("2", 10, false, true), 110U, true},
        {"unsized sound", format("1", 100, false, false), format("2", std::nullopt, false, true), 100U, true},
        {"estimated sound", format("1", 100, false, false), format("2", 10, true, true), 110U, true},
        {"unsafe sound id leaves the sound out", format("1", 100, false, false), format("best", 10, false, true),
         100U, true},
        {"unsized picture", format("1", std::nullopt, false, false), format("2", 10, false, true), std::nullopt,
         false},
        {"picture with its own sound", format("1", 100, false, true), format("2", 10, false, true), 100U, false},
    };
    for (const auto& c : cases) {
        const VideoFormat* sound = c.sound ? &*c.sound : nullptr;
        const auto choice = height_choices({{720, std::nullopt, std::nullopt, std::nullopt, &c.picture}}, sound, true, {});
        EXPECT_EQ(choice.at(0).size, c.size) << c.name;
        EXPECT_EQ(choice.at(0).approx, c.approx) << c.name;
    }
}

TEST(HeightChoices, SdrOnlyBesideAnHdrHeight) {
    const VideoFormat f = format("1", 1, false, true);
    const std::vector<VideoGroup> options{{2160, std::nullopt, std::nullopt, std::nullopt, &f},
                                          {2160, std::nullopt, std::nullopt, std::string("HDR"), &f},
                                          {1080, std::nullopt, std::nullopt, std::nullopt, &f}};
    // The last argument lists the heights that also come in HDR. At 2160 the option without a
    // range is therefore named "SDR" to tell it from its neighbour, while 1080 needs no such mark
    // and keeps none.
    const auto choices = height_choices(options, nullptr, false, {2160});
    EXPECT_EQ(choices[0].range, "SDR");
    EXPECT_EQ(choices[1].range, "HDR");
    EXPECT_EQ(choices[2].range, std::nullopt);
    EXPECT_EQ(tools::choice_label(choices[0]), "2160p \u00b7 WEBM \u00b7 SDR");
}

}  // namespace
}  // namespace harvel::tools

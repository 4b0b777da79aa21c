// yt-dlp's info JSON read by its value kinds: what counts, what is absent
// and what refuses the whole text.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "tools/video/info_extensions.h"
#include "tools/video/info_records.h"
#include "tools/video/video_details.h"
#include "tools/videojob/download_run.h"

namespace harvel::tools {
namespace {

// `members` goes straight after the `format_id` value, so it has to be empty or start with a
// comma. For example, `,"height":-1` gives `{"formats":[{"format_id":"137","height":-1}]}`.
std::string with_format(const std::string& members) {
    return R"({"formats":[{"format_id":"137")" + members + "}]}";
}

TEST(VideoInfoReading, MinimalFormatReadsWithAbsentFields) {
    // A null `height` reads as absent, the same as a key that isn't there, while the fraction in
    // `fps` has to survive unchanged.
    const auto video = read_raw_video(R"({"formats":[{"format_id":"137","height":null,"fps":29.97}]})");
    ASSERT_TRUE(video) << video.error().what;
    EXPECT_FALSE(video->title);
    EXPECT_FALSE(video->duration);
    ASSERT_EQ(video->formats.size(), 1u);
    EXPECT_EQ(video->formats[0].format_id, "137");
    EXPECT_FALSE(video->formats[0].height);
    EXPECT_EQ(video->formats[0].fps, 29.97);
}

// One bad value refuses the whole text, even when the rest of it is well formed. A whole-number
// field takes no fraction, so 1080.0 fails although it equals 1080. It takes no negative number
// and nothing past 32 bits either: 4294967296 is one more than the largest unsigned 32-bit value.
// The other texts lack a `format_id`, put null where a list belongs, use a string for a boolean or
// a number, repeat a known key, or carry more text after the record.
TEST(VideoInfoReading, RefusesWrongKindsAnywhere) {
    for (const std::string& text : {
             with_format(R"(,"height":1080.0)"),
             with_format(R"(,"height":-1)"),
             with_format(R"(,"height":4294967296)"),
             std::string(R"({"formats":[{"ext":"mp4"}]})"),
             std::string(R"({"formats":null})"),
             std::string(R"({"subtitles":{"en":null}})"),
             std::string(R"({"direct":"yes"})"),
             std::string(R"({"title":"a","title":"b"})"),
             std::string(R"({"duration":"60"})"),
             std::string(R"({"title":"a"} x)"),
         }) {
        EXPECT_FALSE(read_raw_video(text)) << text;
    }
}

TEST(VideoInfoReading, SkipsUnknownKeysEvenRepeated) {
    // The two `extra` values differ in kind and still do no harm, because repetition counts only
    // for keys the reader knows; a repeated `title` is refused above. A null `direct` is absent
    // rather than false.
    const auto video = read_raw_video(R"({"extra":1,"extra":[{"deep":{}}],"direct":null,"title":"t"})");
    ASSERT_TRUE(video) << video.error().what;
    EXPECT_EQ(video->title, "t");
    EXPECT_FALSE(video->direct);
    EXPECT_TRUE(video->formats.empty());
}

TEST(VideoInfoReading, SizesAreLenient) {
    constexpr auto most = std::numeric_limits<std::uint64_t>::max();
    // `value` is pasted into the JSON as it stands, so a string case carries its own quotes. Zero,
    // negatives, fractions below one and values that aren't numbers mean no size. A larger
    // fraction is cut, 1234.9 to 1234, and 1e30 stops at the 64-bit maximum instead of
    // overflowing.
    const struct {
        const char* value;
        std::optional<std::uint64_t> size;
    } cases[] = {
        {"0", std::nullopt},   {"-5", std::nullopt}, {"0.5", std::nullopt},   {"\"1000\"", std::nullopt},
        {"true", std::nullopt}, {"[1]", std::nullopt}, {"{\"a\":1}", std::nullopt}, {"null", std::nullopt},
        {"1234.9", 1234},      {"1e30", most},       {"18446744073709551615", most}, {"7", 7},
    };
    for (const auto& c : cases) {
        const auto video = read_raw_video(with_format(std::string(R"(,"filesize":)") + c.value));
        // The text must read in every case: unlike a bad `height`, an unusable size costs only the
        // size itself.
        ASSERT_TRUE(video) << c.value << ": " << video.error().what;
        EXPECT_EQ(video->formats[0].filesize, c.size) << c.value;
    }
}

TEST(VideoInfoReading, DrmIsKeptAsItsValue) {
    // Only format `a`, whose `has_drm` is true, is dropped. The string "maybe", null and false all
    // leave their formats in the list, so three remain and `b` moves to the front.
    auto video = parse_video_info(R"({"formats":[{"format_id":"a","has_drm":true},{"format_id":"b","has_drm":"maybe"},)"
                                  R"({"format_id":"c","has_drm":null},{"format_id":"d","has_drm":false}]})");
    ASSERT_TRUE(video) << video.error().what;
    ASSERT_EQ(video->formats.size(), 3u);
    EXPECT_EQ(video->formats[0].format_id, "b");
    // The raw reader shows what `parse_video_info` works from: a null mark is already absent at
    // this stage.
    const auto raw = read_raw_video(R"({"formats":[{"format_id":"c","has_drm":null}]})");
    EXPECT_FALSE(raw->formats[0].has_drm);
}

TEST(VideoInfoReading, SubtitleMapsKeepTheLaterOfARepeatedLanguage) {
    const auto video = read_raw_video(R"({"subtitles":{"en":[{"name":"English","url":"x","ext":"vtt"}],)"
                                      R"("de":[],"en":[{"name":"Later"}]}})");
    ASSERT_TRUE(video) << video.error().what;
    ASSERT_TRUE(video->subtitles);
    // The empty `de` list still counts among the raw languages; it is `subtitle_tracks` that
    // leaves such languages out.
    ASSERT_EQ(video->subtitles->size(), 2u);
    // The later list replaces the earlier one. If the two were joined, the first name would still
    // be "English".
    EXPECT_EQ(video->subtitles->at("en").at(0).name, "Later");
}

TEST(VideoInfoReading, KindAndListingLines) {
    const auto kind = read_raw_kind(R"({"_type":"playlist","playlist_count":12,"entries":[{"x":1}],"id":"p"})");
    ASSERT_TRUE(kind) << kind.error().what;
    EXPECT_EQ(kind->type, "playlist");
    EXPECT_EQ(kind->playlist_count, 12u);
    // The count follows the same rule as `height`: 12 is read above, but 12.0 refuses the text.
    EXPECT_FALSE(read_raw_kind(R"({"_type":"playlist","playlist_count":12.0})"));

    // A listing line may end in its newline. A second record after the first refuses it, whether
    // cut short or complete, so two entries can't pass as one.
    const auto entry = read_raw_entry("{\"id\":\"a\",\"url\":\"http://x/1\",\"playlist_index\":1}\n");
    ASSERT_TRUE(entry) << entry.error().what;
    EXPECT_EQ(entry->playlist_index, 1u);
    EXPECT_FALSE(read_raw_entry(R"({"id":"a"}{"id":)"));
    EXPECT_FALSE(read_raw_entry(R"({"id":"a"} {"id":"b"})"));
}

TEST(VideoInfoReading, NestingStopsAtTheReadersLimit) {
    // `levels` must be at least 1, since `levels - 1` is unsigned and would wrap at zero. With 3
    // levels the text is `{"x":[[]]}`: one object and two arrays.
    auto nested = [](std::size_t levels) {
        // The record itself is the first level; the rest sit in an unknown key.
        return R"({"x":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    // The limit itself is the first depth refused; one level less is the deepest that reads.
    EXPECT_TRUE(read_raw_video(nested(json::json_depth_limit - 1)));
    EXPECT_FALSE(read_raw_video(nested(json::json_depth_limit)));
    // The job's own readers of the same answer keep the same limit.
    EXPECT_TRUE(read_resolution_output("QRVJ " + nested(json::json_depth_limit - 1) + "\n"));
    EXPECT_FALSE(read_resolution_output("QRVJ " + nested(json::json_depth_limit) + "\n"));
    // The brackets are far past the limit and never closed. The reader has to come back with a
    // refusal here, where one that recursed for each bracket without a bound could run out of
    // stack.
    EXPECT_FALSE(read_resolution_output("QRVJ " + std::string(100000, '[') + "\n"));
    // A format to repair deep inside: the text too deep stays as it was.
    const std::string deep_format = R"({"formats":[{"format_id":"0","ext":"php","url":"http://127.0.0.1/media/clip.mp4",)"
                                    R"("x":)" + std::string(json::json_depth_limit, '[') +
                                    std::string(json::json_depth_limit, ']') + "}]}";
    // The arrays alone reach the limit, and the record, the format list and the format add three
    // more levels. The text has to come back byte for byte, with even its `php` extension left
    // alone.
    EXPECT_EQ(fix_info_extensions(deep_format), deep_format);
}

TEST(VideoInfoDetails, FormatsTakeTheirSizesAndMarks) {
    const auto video = parse_video_info(R"({"duration":60,"formats":[)"
                                        R"({"format_id":"a","tbr":1000},)"
                                        R"({"format_id":"b","filesize":"x","filesize_approx":1000.9},)"
                                        R"({"format_id":"c","filesize":5,"dynamic_range":"sdr","vcodec":"None"},)"
                                        R"({"format_id":"d","dynamic_range":"HDR10","vcodec":"none","acodec":"none",)"
                                        R"("protocol":"m3u8_native","fps":0}]})");
    ASSERT_TRUE(video) << video.error().what;
    EXPECT_EQ(video->title, "video");
    const auto& f = video->formats;
    // With no size given, it comes from the bitrate and the duration: 1000 kbit/s is 125,000 bytes
    // a second, and 60 seconds of that make 7,500,000 bytes.
    EXPECT_EQ(f[0].size, 7'500'000u);
    EXPECT_TRUE(f[0].size_is_estimate);
    // The string in `filesize` counts as absent, so the approximate size is used, cut from 1000.9
    // to 1000 and marked as an estimate.
    EXPECT_EQ(f[1].size, 1000u);
    EXPECT_TRUE(f[1].size_is_estimate);
    EXPECT_EQ(f[2].size, 5u);
    EXPECT_FALSE(f[2].size_is_estimate);
    // "sdr" is the plain case and leaves no dynamic range to show, even in lower case.
    EXPECT_FALSE(f[2].dynamic_range);
    // "None" with a capital doesn't mean that the picture is missing; the lower-case "none" of the
    // next format does.
    EXPECT_TRUE(f[2].has_video);
    EXPECT_EQ(f[3].dynamic_range, "HDR10");
    EXPECT_FALSE(f[3].has_video);
    EXPECT_FALSE(f[3].has_audio);
    EXPECT_TRUE(f[3].is_hls);
    // A frame rate of zero is treated as unknown. This format has no bitrate either, so no size
    // can be worked out for it.
    EXPECT_FALSE(f[3].fps);
    EXPECT_FALSE(f[3].size);

    // These are the duration and bitrate that gave 7,500,000 above, but a direct file gets no
    // estimate from them.
    const auto direct = parse_video_info(R"({"duration":60,"direct":true,"formats":[{"format_id":"a","tbr":1000}]})");
    EXPECT_FALSE(direct->formats[0].size);
}

TEST(VideoInfoDetails, SubtitleListsLeaveOutEmptyAndChatLanguages) {
    const auto video = parse_video_info(R"({"subtitles":{"de":[],"fr":[{"url":"u"},{"name":"  Français  "}],)"
                                        R"("en":[{"url":"u"}],"live_chat":[{"name":"Chat"}],"danmaku":[{}],)"
                                        R"("ja":[{"name":"   "}]}})");
    ASSERT_TRUE(video) << video.error().what;
    // The list is ordered by name. `fr` takes its name from its second track, trimmed, because the
    // first has none. `en` has no name and `ja` only a blank one, so their codes stand in. `de` is
    // left out as empty, and the two chat languages are left out although they hold tracks.
    const std::vector<SubtitleEntry> expected{{"en", "en"}, {"fr", "Français"}, {"ja", "ja"}};
    EXPECT_EQ(video->subtitles, expected);
}

TEST(VideoInfoDetails, SubtitleNamesSortInUnicodeLowerCase) {
    // Builds the raw map that `subtitle_tracks` reads, one named track for each code, and returns
    // the names in the order it chose.
    const auto ordered = [](std::initializer_list<SubtitleEntry> entries) {
        RawSubMap map;
        for (const auto& e : entries) map[e.code].push_back(RawSub{e.name});
        std::vector<std::string> names;
        for (const auto& e : subtitle_tracks(map)) names.push_back(e.name);
        return names;
    };
    // The codes run a, b, c, so "Deutsch" coming first shows that the names decide. The Greek name
    // sorts after the Latin ones because its lower-case letters have higher code points.
    EXPECT_EQ(ordered({{"a", "english"}, {"b", "Deutsch"}, {"c", "Ελληνικά"}}),
              (std::vector<std::string>{"Deutsch", "english", "Ελληνικά"}));
    // A name that is the beginning of another sorts before it, again against the order of the
    // codes.
    EXPECT_EQ(ordered({{"b", "Japanese (auto-generated)"}, {"c", "Japanese"}}),
              (std::vector<std::string>{"Japanese", "Japanese (auto-generated)"}));
    // Level names keep the order of their codes.
    RawSubMap level{{"x", {RawSub{"english"}}}, {"y", {RawSub{"English"}}}};
    // Without folding, "English" would come first, since capital E (0x45) is below small e (0x65),
    // and the answer would be `y`.
    EXPECT_EQ(subtitle_tracks(level)[0].code, "x");
    // Final sigma: ΟΔΟΣ folds to οδος, whose ς (U+03C2) is before σ.
    EXPECT_TRUE(compare_subtitle_names({"a", "ΟΔΟΣ"}, {"b", "οδοσ"}) < 0);
    // The result is zero although the codes differ, so this comparison looks at names only and
    // breaks no tie by code.
    EXPECT_TRUE(compare_subtitle_names({"a", "ΟΔΟΣ"}, {"b", "οδος"}) == 0);
}

TEST(VideoInfoDetails, DirectFilesNeedASizeOnlyWhenNoFormatHasOne) {
    auto direct = *parse_video_info(R"({"direct":true,"formats":[{"format_id":"a"},)"
                                    R"({"format_id":"b","filesize_approx":1000},{"format_id":"c"}]})");
    // One size among the formats is enough, even an approximate one; the two formats without any
    // don't matter.
    EXPECT_FALSE(direct.needs_size());
    auto not_direct = *parse_video_info(R"({"formats":[{"format_id":"a"}]})");
    EXPECT_FALSE(not_direct.needs_size());
    auto empty = *parse_video_info(R"({"direct":true})");
    EXPECT_TRUE(empty.needs_size());
    // Setting a size on a video without formats must not invent a format to hold it.
    empty.set_size(10);
    EXPECT_TRUE(empty.formats.empty());

    auto estimated = *parse_video_info(R"({"direct":true,"formats":[{"format_id":"a"},{"format_id":"b","filesize_approx":9}]})");
    // The size goes to every format and replaces the estimate of 9 as well: all of them end at
    // 5,242,880 bytes, no longer marked as estimates.
    estimated.set_size(5 << 20);
    for (const auto& f : estimated.formats) {
        EXPECT_EQ(f.size, 5u << 20);
        EXPECT_FALSE(f.size_is_estimate);
    }
}

// Answers Debian's yt-dlp gave for local pages (a page with <video> and
// two tracks, an HLS master, a DASH manifest).
TEST(VideoInfoDetails, RealAnswersRead) {
    // Each answer goes through both readers, the kind first and then the details, so a key that
    // either one refuses shows up here under the file's name.
    for (const char* name : {"page.json", "hls.json", "dash.json"}) {
        std::ifstream in(std::string(HARVEL_TEST_DATA) + "/ytdlp/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const auto kind = read_raw_kind(text.str());
        ASSERT_TRUE(kind) << name << ": " << kind.error().what;
        EXPECT_EQ(kind->type, "video");
        const auto video = parse_video_info(text.str());
        ASSERT_TRUE(video) << name << ": " << video.error().what;
        EXPECT_FALSE(video->formats.empty()) << name;
    }
}

}  // namespace
}  // namespace harvel::tools

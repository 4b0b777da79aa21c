// Codec names and ranks, selector forms and the link-text tests.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/video/codec_labels.h"
#include "tools/video/link_text.h"
#include "tools/video/selectors.h"

namespace harvel::tools {
namespace {

using Text = std::optional<std::string_view>;

// Checks text-reading functions against tables of inputs and expected answers, with no process,
// file or server involved. The first tests cover codec names and ranks, the next the forms a
// format selector can take, and the last which link texts need escaping. No state passes between
// tests, and a failed row prints its input, so a new case is usually just a new row.
TEST(VideoLabels, CodecLabels) {
    const struct {
        Text codec;
        // Empty where no label is due: for "none", for a sound codec, and for empty or absent
        // text. The padded "  HEV1.1.6.L93.B0 " shows that spaces around the name and its case
        // don't matter.
        std::optional<std::string> label;
    } cases[] = {
        {"avc1.64001F", "H.264"},     {"  HEV1.1.6.L93.B0 ", "H.265"}, {"dvh1.05.06", "H.265"},
        {"dav1.10.09", "AV1"},        {"dvav.09.05", "H.264"},        {"vp09.02.10.10", "VP9"},
        {"vp9", "VP9"},               {"av01.0.08M.08", "AV1"},        {"vp8", "VP8"},
        {"mp4v.20.3", "MPEG-4"},      {"h263", "H.263"},              {"theora", "Theora"},
        {"none", std::nullopt},       {"mp4a.40.2", std::nullopt},    {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(codec_label(c.codec), c.label) << c.codec.value_or("(absent)");
}

TEST(VideoLabels, CodecFamilies) {
    const struct {
        Text codec;
        // A higher rank is not tied to the name alone: "vp09.02" gives 9 and "vp09.00" gives 8, so
        // the field after the name counts. "none" ranks 0, below an absent codec at 1, which keeps
        // "has no picture" apart from "not known".
        int rank;
    } cases[] = {{"avc1.64001F", 6}, {"vp09.02.10.08", 9}, {"vp09.00.40.08", 8}, {"opus", 2},
                 {"none", 0},       {"NONE", 0},          {std::nullopt, 1},     {"AV01", 10}};
    for (const auto& c : cases) EXPECT_EQ(codec_family(c.codec), c.rank) << c.codec.value_or("(absent)");
}

TEST(VideoLabels, RangeAndSoundRanks) {
    const struct {
        Text range;
        // Case is ignored but spaces are not: "hdr10" gives 4, while " HDR10" falls to 1, the same
        // as an absent range.
        int rank;
    } ranges[] = {{"hdr10", 4}, {" HDR10", 1}, {"HDR", 1}, {"SDR", 1}, {"DV", 2}, {"HLG", 3},
                  {"HDR10+", 5}, {"hdr12", 6}, {std::nullopt, 1}};
    for (const auto& c : ranges) EXPECT_EQ(dynamic_range_rank(c.range), c.rank) << c.range.value_or("(absent)");
    const struct {
        Text codec;
        // As with pictures, "NONE" gives 0 and an absent codec 1. "aac" ranks 9 and "mp4a.40.2"
        // ranks 8, so the spelling a site uses can change the order.
        int rank;
    } sounds[] = {{"mp4a.40.2", 8}, {"ec-3", 5}, {"AC-3", 4}, {"NONE", 0}, {"pcm_s16le", 2}, {std::nullopt, 1},
                  {"flac", 13},     {"opus", 11}, {"vorbis", 10}, {"aac", 9}, {"mp3", 7}, {"dtsc", 3}};
    for (const auto& c : sounds) EXPECT_EQ(audio_codec_rank(c.codec), c.rank) << c.codec.value_or("(absent)");
}

TEST(VideoSelectors, AudioConversions) {
    // A quality of 0 is passed on bare, while a bitrate gets a K, as 320 becomes "320K". "opus:"
    // and "flac:" carry no quality.
    EXPECT_EQ(parse_audio_choice("mp3:0"), (AudioConversion{"mp3", "0"}));
    EXPECT_EQ(parse_audio_choice("mp3:320"), (AudioConversion{"mp3", "320K"}));
    EXPECT_EQ(parse_audio_choice("mp3:128"), (AudioConversion{"mp3", "128K"}));
    EXPECT_EQ(parse_audio_choice("opus:"), (AudioConversion{"opus", std::nullopt}));
    EXPECT_EQ(parse_audio_choice("flac:"), (AudioConversion{"flac", std::nullopt}));
    // The forms are matched exactly: a leading zero, a rate outside the accepted ones such as 160,
    // a trailing space or a capital letter is enough for a refusal.
    for (std::string_view other : {"mp3:0320", "mp3:160", "mp3:", "opus: ", "Opus:", "FLAC:", "ba", ""}) {
        EXPECT_FALSE(parse_audio_choice(other)) << other;
    }
    EXPECT_EQ(mp3_quality("mp3:256"), "256K");
    EXPECT_FALSE(mp3_quality("opus:"));
}

TEST(VideoSelectors, BestAudioAndAudioJobsDiffer) {
    const struct {
        std::string_view selector;
        Text ext;
        // The two answers are separate. "bv/ba[abr>100]" asks for best audio in its last choice
        // but may give a picture first, so it is no audio job; "bv*+ba/b" is one purely through
        // its M4A extension.
        bool wants_best_audio;
        bool is_audio;
    } cases[] = {
        {"ba", std::nullopt, true, true},
        {"251/ba", std::nullopt, true, true},
        {"bv+ba/ba", std::nullopt, true, true},
        {"bv/ba[abr>100]", std::nullopt, true, false},
        {"bestaudio", "webm", false, false},
        {"ba/b", std::nullopt, false, false},
        {"mp3:320", std::nullopt, false, true},
        {"mp3:300", std::nullopt, false, false},
        {"opus:", std::nullopt, false, true},
        {"bv*+ba/b", "M4A", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(selector_wants_best_audio(c.selector), c.wants_best_audio) << c.selector;
        EXPECT_EQ(selector_is_audio(c.selector, c.ext), c.is_audio) << c.selector;
    }
}

TEST(VideoSelectors, ExtensionsAndPlainIds) {
    for (std::string_view ext : {"M4A", "weba", "opus", "flac", "mp3", "aac", "wav", "oga", "mka"}) {
        EXPECT_TRUE(is_audio_ext(ext)) << ext;
    }
    // "m4" is refused, so the start of a known extension is not enough.
    for (std::string_view ext : {"webm", "mp4", "", "m4"}) EXPECT_FALSE(is_audio_ext(ext)) << ext;
    for (std::string_view id : {"137", "hls-720p", "dash_a.1", "fhls"}) EXPECT_TRUE(is_plain_format_id(id)) << id;
    // Words that mean something in a selector, such as "mp4", "BEST" and "mergeall", are not ids
    // in any case, nor is text with '=', '*' or a space.
    for (std::string_view id : {"dash-video=1000", "mp4", "BEST", "b*", "", "a b", "mergeall", "M4V"}) {
        EXPECT_FALSE(is_plain_format_id(id)) << id;
    }
}

TEST(VideoSelectors, PreferNonHls) {
    const struct {
        std::string_view selector;
        // Each fitting choice is put in twice, first with the filter and then as it was, so "ba"
        // becomes "ba[protocol!*=m3u8]/ba" and HLS is still there to fall back on. Merges, plain
        // ids and choices with a protocol filter stay as they are, as do empty choices and spaces.
        std::string_view rewritten;
    } cases[] = {
        {"ba", "ba[protocol!*=m3u8]/ba"},
        {"bv*[height<=720]+ba/b[height<=720]", "bv*[height<=720]+ba/b[height<=720][protocol!*=m3u8]/b[height<=720]"},
        {"b[protocol=m3u8_native]", "b[protocol=m3u8_native]"},
        {"137+140", "137+140"},
        {"137//b", "137//b[protocol!*=m3u8]/b"},
        {" best ", " best [protocol!*=m3u8]/ best "},
    };
    for (const auto& c : cases) EXPECT_EQ(prefer_non_hls(c.selector), c.rewritten) << c.selector;
}

TEST(LinkText, NeedsEscaping) {
    EXPECT_FALSE(needs_url_escaping("media/clip%20one.mp4?a=1&b=[2]#t=10"));
    EXPECT_TRUE(needs_url_escaping("media/clip one.mp4?a=1&b=[2]#t=10"));
    EXPECT_TRUE(needs_url_escaping("caf\u00e9.mp4"));
    EXPECT_TRUE(needs_url_escaping("a\tb"));
    // A percent sign counts as escaped already, and the digits after it are not checked.
    EXPECT_FALSE(needs_url_escaping("%%%"));
    EXPECT_FALSE(needs_url_escaping(""));
    // Each character is tried on its own, so one that was dropped from the set is named in the
    // failure.
    for (char c : std::string_view("\"<>\\^`{|}")) EXPECT_TRUE(needs_url_escaping(std::string(1, c))) << c;
}

}  // namespace
}  // namespace harvel::tools

// The orderings of formats and groups, the choices a video offers with
// ffmpeg and without, and the words each kind of choice is shown with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "i18n/bidi.h"
#include "i18n/ui_locale.h"
#include "tools/video/choice_words.h"
#include "tools/video/choices.h"
#include "tools/video/orderings.h"

namespace harvel::tools {
namespace {

// A failed parse marks the test as failed and hands back empty details, so the caller can go on.
// The message after << is built only on failure, so error() isn't read from a good parse.
VideoDetails video(const std::string& json) {
    auto parsed = parse_video_info(json);
    EXPECT_TRUE(parsed) << parsed.error().what;
    return parsed ? *parsed : VideoDetails{};
}

// Everything but the id keeps its default, so a test sets just the field whose effect it checks.
VideoFormat format(std::string id) {
    VideoFormat f;
    f.format_id = std::move(id);
    return f;
}

// Comparing the whole list of labels checks the order and that nothing extra is offered, not only
// that each choice exists.
std::vector<std::string> labels(const std::vector<QualityChoice>& choices) {
    std::vector<std::string> out;
    for (const auto& c : choices) out.push_back(tools::choice_label(c));
    return out;
}

// The pointer leads into `choices`, so the vector must outlive it. It is null when no label
// matches, and the first match wins.
const QualityChoice* find_label(const std::vector<QualityChoice>& choices, std::string_view label) {
    const auto it = std::ranges::find_if(choices, [label](const QualityChoice& c) { return choice_label(c) == label; });
    return it == choices.end() ? nullptr : &*it;
}

TEST(VideoOrderings, FormatsBestSoundFirst) {
    auto a = format("140");
    auto b = format("251");
    // A result below zero puts the first argument ahead in the list, one above zero puts the
    // second ahead.
    EXPECT_TRUE(compare_formats(a, b, true) > 0);  // the greater id first
    auto nine = format("9");
    auto ten = format("10");
    // Ids are compared as text: "9" comes before "10" because the character 9 is greater than 1,
    // although the number is smaller.
    EXPECT_TRUE(compare_formats(nine, ten, true) < 0);

    auto direct = format("d");
    direct.preference = -5;
    auto hls = format("h");
    hls.preference = 10;
    hls.is_hls = true;
    // The last argument decides which rule comes first. With false, direct beats HLS even at
    // preference -5 against 10; with true, the preference is looked at first and HLS wins.
    EXPECT_TRUE(compare_formats(direct, hls, false) < 0);
    EXPECT_TRUE(compare_formats(direct, hls, true) > 0);
    // Same id and same preference, so only the protocol is left to decide, and direct wins in both
    // modes.
    auto hls_level = format("d");
    hls_level.is_hls = true;
    auto direct_level = format("d");
    EXPECT_TRUE(compare_formats(direct_level, hls_level, true) < 0);
    EXPECT_TRUE(compare_formats(direct_level, hls_level, false) < 0);

    // From here on the formats share the id "x", so the id can't settle a tie and equal formats
    // really compare as 0.
    auto no_language = format("x");
    auto minus_one = format("x");
    minus_one.language_preference = -1;
    auto zero = format("x");
    zero.language_preference = 0;
    // An unstated language preference counts as -1, so it ties with a stated -1 and loses to 0.
    EXPECT_TRUE(compare_formats(no_language, minus_one, true) == 0);
    EXPECT_TRUE(compare_formats(zero, no_language, true) < 0);

    auto no_channels = format("x");
    auto two = format("x");
    two.audio_channels = 2;
    auto stated_zero = format("x");
    stated_zero.audio_channels = 0;
    // Unstated channels count as 0: behind two channels, level with a stated zero.
    EXPECT_TRUE(compare_formats(no_channels, two, true) > 0);
    EXPECT_TRUE(compare_formats(no_channels, stated_zero, true) == 0);

    auto nan = format("x");
    nan.quality = std::numeric_limits<double>::quiet_NaN();
    auto big = format("x");
    big.quality = 1e300;
    // NaN has a fixed place, above even 1e300, and -0.0 ranks below 0.0. With a plain < NaN would
    // be neither less nor greater than any number, and a sort needs a consistent order.
    EXPECT_TRUE(compare_formats(nan, big, true) < 0);
    auto minus_zero = format("x");
    minus_zero.quality = -0.0;
    auto plus_zero = format("x");
    plus_zero.quality = 0.0;
    EXPECT_TRUE(compare_formats(minus_zero, plus_zero, true) > 0);
}

TEST(VideoOrderings, ChoicesAndRates) {
    auto f137 = format("137");
    auto f299 = format("299");
    // Height and rate tie, so the formats decide: 137 goes ahead of 299, the opposite of the id
    // order in compare_formats. A group only points to its format, so the formats have to outlive
    // it.
    EXPECT_TRUE(compare_choices({1080, std::nullopt, {}, {}, &f137}, {1080, std::nullopt, {}, {}, &f299}) < 0);
    // These four share one format, which leaves only height and rate to tell them apart. Height
    // comes first, so 1440 without a rate beats 1080 at 60; at equal height the faster goes first
    // and an unstated rate last.
    const VideoGroup at60{1080, 60, {}, {}, &f137};
    const VideoGroup at30{1080, 30, {}, {}, &f137};
    const VideoGroup none{1080, std::nullopt, {}, {}, &f137};
    const VideoGroup tall{1440, std::nullopt, {}, {}, &f137};
    EXPECT_TRUE(compare_choices(at60, at30) < 0);
    EXPECT_TRUE(compare_choices(at30, none) < 0);
    EXPECT_TRUE(compare_choices(tall, at60) < 0);

    std::vector<VideoFormat> list{format("absent"), format("zero"), format("low"), format("high")};
    list[1].tbr = 0;
    list[2].tbr = 128;
    list[3].tbr = 128.5;
    // A stable sort keeps equal entries in their input order, so "absent" stays before "zero" when
    // the two tie; a stated 0 that outranked an unstated rate would swap them. 128.5 goes before
    // 128, so rates aren't rounded before they are compared.
    std::ranges::stable_sort(list, [](const auto& a, const auto& b) { return compare_by_tbr(a, b) < 0; });
    std::vector<std::string> ids;
    for (const auto& f : list) ids.push_back(f.format_id);
    EXPECT_EQ(ids, (std::vector<std::string>{"high", "low", "absent", "zero"}));
}

TEST(VideoChoices, LabelsJoinTheirParts) {
    // The mp4 container is left out when the codec is known, while WEBM is named. Without a codec,
    // as in the third label, the container is shown for mp4 too.
    EXPECT_EQ(choice_label(1080, "mp4", "H.264", 60, "HDR"), "1080p \u00b7 H.264 \u00b7 60 fps \u00b7 HDR");
    EXPECT_EQ(choice_label(720, "webm", "VP9", std::nullopt, std::nullopt), "720p \u00b7 WEBM \u00b7 VP9");
    EXPECT_EQ(choice_label(360, "MP4", std::nullopt, std::nullopt, std::nullopt), "360p \u00b7 MP4");
}

// A site with picture-only DASH formats, one single file and two sounds.
const std::string dash_site = R"({"duration":10,"formats":[
 {"format_id":"140","ext":"m4a","vcodec":"none","acodec":"mp4a.40.2","filesize":1000,"tbr":128.4},
 {"format_id":"251","ext":"webm","vcodec":"none","acodec":"opus","filesize":900,"tbr":130},
 {"format_id":"140b","ext":"m4a","vcodec":"none","acodec":"mp4a.40.2","filesize":10,"tbr":1},
 {"format_id":"18","ext":"mp4","height":360,"fps":30,"vcodec":"avc1.42001E","acodec":"mp4a.40.2","filesize":5000},
 {"format_id":"137","ext":"mp4","height":1080,"fps":29.97,"vcodec":"avc1.640028","acodec":"none","filesize":90000},
 {"format_id":"248","ext":"webm","height":1080,"fps":30,"vcodec":"vp9","acodec":"none","filesize_approx":80000},
 {"format_id":"hls-1080p","ext":"mp4","height":1080,"fps":60,"vcodec":"avc1","acodec":"none","protocol":"m3u8"},
 {"format_id":"mp4","ext":"mp4","height":720,"vcodec":"avc1","acodec":"none","filesize":100}]})";

TEST(VideoChoices, WithFfmpegPicturesMergeWithTheBestSound) {
    const auto details = video(dash_site);
    const auto choices = video_choices(details, true);
    // Pictures come first, then the original sounds, then the conversions. 29.97 is shown as 30
    // fps. Of the two m4a sounds only 140 is offered, not the weaker 140b.
    EXPECT_EQ(labels(choices), (std::vector<std::string>{
                                   "1080p \u00b7 H.264 \u00b7 60 fps",
                                   "1080p \u00b7 VP9 \u00b7 30 fps",
                                   "1080p \u00b7 H.264 \u00b7 30 fps",
                                   "720p \u00b7 H.264",
                                   "360p \u00b7 H.264 \u00b7 30 fps",
                                   "Audio only original WEBM",
                                   "Audio only original M4A",
                                   "Audio only MP3 VBR",
                                   "Audio only MP3 320 kbps",
                                   "Audio only MP3 256 kbps",
                                   "Audio only MP3 192 kbps",
                                   "Audio only MP3 128 kbps",
                                   "Audio only OPUS",
                                   "Audio only FLAC",
                               }));
    // The best sound is the opus one: its codec ranks above AAC.
    EXPECT_EQ(choices[0].selector, "hls-1080p+251/bv*[height=1080]+ba/b[height=1080]");
    // The HLS format states no size, so there is no total, not even one made of the sound's 900
    // bytes alone.
    EXPECT_FALSE(choices[0].size);
    EXPECT_TRUE(choices[0].approx);
    EXPECT_EQ(choices[1].selector, "248+251/bv*[height=1080]+ba/b[height=1080]");
    // Picture plus sound: 80000 + 900. One estimated part, here filesize_approx, makes the whole
    // sum approximate.
    EXPECT_EQ(choices[1].size, 80900u);
    EXPECT_TRUE(choices[1].approx);
    // 90000 + 900, both exact, so the sum is exact as well.
    EXPECT_EQ(choices[2].size, 90900u);
    EXPECT_FALSE(choices[2].approx);
    // The picture's type is kept although the sound merged into it is a webm.
    EXPECT_EQ(choices[2].ext, "mp4");
    // A selector word as an id: only the fallback, and a guess.
    EXPECT_EQ(choices[3].selector, "bv*[height=720]+ba/b[height=720]");
    // The format "mp4" states an exact size of 100, but the selector doesn't name it, so that size
    // can't be promised.
    EXPECT_TRUE(choices[3].approx);
    // A single file with its own sound is not merged.
    EXPECT_EQ(choices[4].selector, "18/bv*[height=360]+ba/b[height=360]");
    // The file's own 5000 bytes, without the 900 of the best sound.
    EXPECT_EQ(choices[4].size, 5000u);
    EXPECT_EQ(choices[5].selector, "251/ba");
    EXPECT_EQ(choices[5].kbps, 130u);
    EXPECT_EQ(choices[6].selector, "140/ba");
    // 128.4 is rounded to the nearest whole number.
    EXPECT_EQ(choices[6].kbps, 128u);
    EXPECT_TRUE(choices[6].is_audio());
    // Opus takes the best sound's own size; the others are estimated from 10 s.
    EXPECT_EQ(find_label(choices, "Audio only OPUS")->size, 900u);
    // 320 kbps is 40,000 bytes a second, so 400,000 for 10 s. The FLAC figure works out at 112,500
    // bytes a second, or 900 kbps.
    EXPECT_EQ(find_label(choices, "Audio only MP3 320 kbps")->size, 400'000u);
    EXPECT_EQ(find_label(choices, "Audio only FLAC")->size, 1'125'000u);
    // The tallest pictures, at 1080, carry no sound, and the only file with both is 360 high.
    EXPECT_TRUE(best_needs_merge(details));
}

TEST(VideoChoices, WithoutFfmpegOnlyFilesWithSound) {
    const auto choices = video_choices(video(dash_site), false);
    // Picture-only formats need merging and the MP3, OPUS and FLAC entries need converting, so
    // without ffmpeg all of them drop out.
    EXPECT_EQ(labels(choices), (std::vector<std::string>{"360p \u00b7 H.264 \u00b7 30 fps",
                                                         "Audio only original WEBM", "Audio only original M4A"}));
    // The fallback loses its "bv*+ba" half too, because that would ask for a merge.
    EXPECT_EQ(choices[0].selector, "18/b[height=360]");
    EXPECT_EQ(choices[0].ext, "mp4");
    EXPECT_FALSE(choices[0].approx);
}

TEST(VideoChoices, RangesMarkTheirSdrSiblings) {
    const auto choices = video_choices(video(R"({"formats":[
 {"format_id":"a","height":2160,"vcodec":"vp09.02","acodec":"none","dynamic_range":"HDR10"},
 {"format_id":"b","height":2160,"vcodec":"vp09.00","acodec":"none","dynamic_range":"SDR"},
 {"format_id":"c","height":2160,"vcodec":"dvh1","acodec":"none","dynamic_range":"DV"},
 {"format_id":"d","height":1080,"vcodec":"vp9","acodec":"none"}]})"),
                                       true);
    // SDR is named only where the same height also comes in another range: format b gets the mark,
    // while d, alone at 1080, gets none. HDR10 is shortened to HDR, and the codec "dvh1" reads as
    // H.265.
    EXPECT_EQ(labels(choices),
              (std::vector<std::string>{"2160p \u00b7 VP9 \u00b7 HDR", "2160p \u00b7 H.265 \u00b7 Dolby Vision",
                                        "2160p \u00b7 VP9 \u00b7 SDR", "1080p \u00b7 VP9"}));
    // No sound anywhere: nothing to merge and nothing to convert.
    EXPECT_EQ(choices[0].selector, "a/bv*[height=2160]+ba/b[height=2160]");
}

TEST(VideoChoices, GroupsKeepTheirBestFormat) {
    // With ffmpeg a picture without sound beats a file with it, whatever its preference.
    const auto merged = video_choices(video(R"({"formats":[
 {"format_id":"with","height":720,"vcodec":"avc1","acodec":"mp4a","preference":10},
 {"format_id":"without","height":720,"vcodec":"avc1","acodec":"none"},
 {"format_id":"s","vcodec":"none","acodec":"mp4a"}]})"),
                                      true);
    // One entry stands for the whole 720 group. "without" is its best format and is joined with
    // the sound "s"; had "with" won, its id would stand alone before the slash.
    EXPECT_EQ(merged[0].selector, "without+s/bv*[height=720]+ba/b[height=720]");
    // An exact size beats an estimate; a direct one beats HLS.
    const auto exact = video_choices(video(R"({"formats":[
 {"format_id":"h","height":720,"vcodec":"avc1","protocol":"m3u8_native","filesize":9},
 {"format_id":"e","height":720,"vcodec":"avc1","filesize_approx":99999},
 {"format_id":"x","height":720,"vcodec":"avc1","filesize":5}]})"),
                                     true);
    // "h" has an exact size but is HLS, and "e" is by far the largest but only estimated. "x" wins
    // with just 5 bytes, so the kind of size counts before the amount.
    EXPECT_EQ(exact[0].selector, "x/bv*[height=720]+ba/b[height=720]");
}

TEST(VideoChoices, OtherFilesAndSoundWithoutDuration) {
    const auto choices = video_choices(video(R"({"formats":[
 {"format_id":"a","ext":"mp4","tbr":500},
 {"format_id":"b","ext":"flv","tbr":800.5},
 {"format_id":"c","ext":"m4a"},
 {"format_id":"d","ext":"mp4","tbr":500.2},
 {"format_id":"w","ext":"webm","vcodec":"none","acodec":"opus","filesize":77}]})"),
                                       true);
    // These formats state neither height nor codec, so they are named by type and rate, highest
    // rate first. 800.5 rounds up to 801. "a" and "d", at 500 and 500.2, share one MP4 entry, and
    // "c", which has no rate, gets none.
    EXPECT_EQ(labels(choices), (std::vector<std::string>{"FLV 801 kbps", "MP4 500 kbps", "Audio only original WEBM",
                                                         "Audio only MP3 VBR", "Audio only MP3 320 kbps",
                                                         "Audio only MP3 256 kbps", "Audio only MP3 192 kbps",
                                                         "Audio only MP3 128 kbps", "Audio only OPUS",
                                                         "Audio only FLAC"}));
    // There is no height to build a fallback from, so the selector is the bare id.
    EXPECT_EQ(choices[0].selector, "b");
    // The FLAC size is worked out from the duration, which this video doesn't state. OPUS still
    // has one, as it takes the 77 bytes of the sound itself.
    EXPECT_FALSE(find_label(choices, "Audio only FLAC")->size);
    EXPECT_EQ(find_label(choices, "Audio only OPUS")->size, 77u);
    const auto one = video_choices(video(R"({"formats":[{"format_id":"a","ext":"mp4","tbr":500}]})"), false);
    // A single file is labelled by its type alone, although its rate of 500 is known.
    EXPECT_EQ(labels(one), (std::vector<std::string>{"MP4"}));
}

TEST(VideoChoices, BestNeedsMerge) {
    // Format b doesn't state its acodec and counts as having sound. It is lower than the silent
    // 1080 one, so the best picture can only be had by merging; at equal height, as in the next
    // case, no merge is needed.
    EXPECT_TRUE(best_needs_merge(video(R"({"formats":[{"format_id":"a","height":1080,"acodec":"none"},)"
                                       R"({"format_id":"b","height":360}]})")));
    EXPECT_FALSE(best_needs_merge(video(R"({"formats":[{"format_id":"a","height":1080,"acodec":"none"},)"
                                        R"({"format_id":"b","height":1080}]})")));
    // Without any height there is no better picture to merge for.
    EXPECT_FALSE(best_needs_merge(video(R"({"formats":[{"format_id":"a"}]})")));
}

TEST(VideoChoices, SubtitleLanguagesOffered) {
    // The raw string needs the delimiter j, because the text contains )" after "Original" and a
    // plain one would end there.
    const auto details = video(R"j({"language":"de-DE",
 "subtitles":{"en":[{"name":"English"}]},
 "automatic_captions":{"de":[{"name":"German"}],"en":[{"name":"English"}],"en-orig":[{"name":"English (Original)"}],
   "es":[{"name":"Spanish"}],"fr-CA":[{"name":"French (Canada)"}]}})j");
    // The last field is true for automatic captions. The automatic "en" is dropped because real
    // subtitles exist in that language. "fr-CA" matches the "fr" passed in and "de" the video's
    // own "de-DE", both by the part before the hyphen; "es" matches neither and is left out.
    const std::vector<SubtitleLanguage> expected{{"en", "English", false},
                                                 {"en-orig", "English (Original)", true},
                                                 {"fr-CA", "French (Canada)", true},
                                                 {"de", "German", true}};
    // Automatic captions keep their list's order, which is by name.
    EXPECT_EQ(subtitle_languages(details, "fr"), expected);
}

TEST(ChoiceWords, EachKindIsWordedWhenShown) {
    // Leaving out kbps is a case of its own: for a converted mp3 it means a variable bit rate, for
    // opus simply no number.
    const auto choice = [](ChoiceKind kind, std::string ext, std::optional<std::uint32_t> kbps = std::nullopt) {
        QualityChoice made;
        made.kind = kind;
        made.ext = std::move(ext);
        made.kbps = kbps;
        return made;
    };
    // Hides the helper function video() for the rest of this test.
    QualityChoice video = choice(ChoiceKind::Video, "mp4");
    video.height = 1080;
    video.codec = "H.264";
    video.fps = 60;
    QualityChoice file = choice(ChoiceKind::File, "webm");
    // A file's rate has its own field, apart from the kbps that the sound choices use.
    file.file_kbps = 800;
    struct Case {
        QualityChoice choice;
        std::string english;
        std::string shown;
    };
    i18n::set_ui_language("en");
    // The two wordings differ in small ways: the shown one has a comma before "original" and wraps
    // video and file labels as left-to-right text, even in English. The 129 kbps of the original
    // sound appears in neither.
    const std::vector<Case> cases{
        {video, "1080p \u00b7 H.264 \u00b7 60 fps", i18n::isolate_ltr("1080p \u00b7 H.264 \u00b7 60 fps")},
        {file, "WEBM 800 kbps", i18n::isolate_ltr("WEBM 800 kbps")},
        {choice(ChoiceKind::OriginalSound, "m4a", 129), "Audio only original M4A", "Audio only, original M4A"},
        {choice(ChoiceKind::ConvertedSound, "mp3"), "Audio only MP3 VBR", "Audio only MP3 VBR"},
        {choice(ChoiceKind::ConvertedSound, "mp3", 320), "Audio only MP3 320 kbps", "Audio only MP3 320 kbps"},
        {choice(ChoiceKind::ConvertedSound, "opus"), "Audio only OPUS", "Audio only OPUS"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choice_label(c.choice), c.english);
        EXPECT_EQ(shown_choice_label(c.choice, true), c.shown) << c.english;
    }
    // In a right-to-left sentence the type keeps its own direction.
    i18n::set_ui_language("fa");
    // Only the type is wrapped, so the Persian words around it keep their right-to-left order.
    EXPECT_EQ(shown_choice_label(choice(ChoiceKind::OriginalSound, "m4a"), true),
              "فقط صدا، " + i18n::isolate_ltr("M4A") + " اصلی");
    // Type, number and unit are wrapped as one piece; in separate pieces they could change places
    // in a right-to-left line.
    EXPECT_EQ(shown_choice_label(choice(ChoiceKind::ConvertedSound, "mp3", 320), true),
              "فقط صدا " + i18n::isolate_ltr("MP3 320 kbps"));
    // The language is shared with later tests. The checks above are all EXPECT, so a failed one
    // doesn't skip this line.
    i18n::set_ui_language("en");
}

}  // namespace
}  // namespace harvel::tools

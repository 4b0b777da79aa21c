// A playlist's qualities: fifteen with ffmpeg, the first eight with
// single-file selectors without it, and an index kept from the longer
// list landing on the shorter list's last entry.

#include "app/media/texts/quality_presets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/bidi.h"
#include "i18n/ui_locale.h"
#include "tools/video/selectors.h"

namespace harvel::app::media {
namespace {

// A copy of a preset that owns its extension as a string, so that expected rows can be written as
// plain literals.
struct Row {
    std::string label;
    std::string selector;
    std::string extension;
    bool audio_label;
};

std::vector<Row> rows_of(const std::vector<QualityPreset>& presets) {
    std::vector<Row> rows;
    for (const QualityPreset& p : presets)
        rows.push_back({p.label, p.selector, std::string(p.extension), p.audio_label});
    return rows;
}

// Compares the lists entry by entry, order included, because the dialog remembers a position. Each
// field has its own check, with the index printed on failure.
void expect_rows(const std::vector<QualityPreset>& presets, const std::vector<Row>& expected) {
    const std::vector<Row> rows = rows_of(presets);
    // Ends this helper on a mismatch, which keeps the loop from indexing past the shorter list.
    // The calling test itself would go on.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, expected[i].label) << i;
        EXPECT_EQ(rows[i].selector, expected[i].selector) << i;
        EXPECT_EQ(rows[i].extension, expected[i].extension) << i;
        EXPECT_EQ(rows[i].audio_label, expected[i].audio_label) << i;
    }
}

TEST(QualityPresets, WithFfmpeg) {
    // The labels are translated while the list is built, so the language must be set before the
    // call.
    i18n::set_ui_language("en");
    // Fifteen rows: positions 0 to 7 are shared with the shorter list, 8 is the variable-rate MP3,
    // 9 to 12 are the fixed rates from high to low, and 13 and 14 are OPUS and FLAC.
    expect_rows(quality_presets(true),
                {{"Best quality", "bv*+ba/b", "mp4", false},
                 {"Up to 2160p", "bv*[height<=2160]+ba/b[height<=2160]", "mp4", false},
                 {"Up to 1440p", "bv*[height<=1440]+ba/b[height<=1440]", "mp4", false},
                 {"Up to 1080p", "bv*[height<=1080]+ba/b[height<=1080]", "mp4", false},
                 {"Up to 720p", "bv*[height<=720]+ba/b[height<=720]", "mp4", false},
                 {"Up to 480p", "bv*[height<=480]+ba/b[height<=480]", "mp4", false},
                 {"Up to 360p", "bv*[height<=360]+ba/b[height<=360]", "mp4", false},
                 {"Audio only, original", "ba", "m4a", false},
                 {"Audio only MP3 VBR", "mp3:0", "mp3", true},
                 {"Audio only MP3 320 kbps", "mp3:320", "mp3", true},
                 {"Audio only MP3 256 kbps", "mp3:256", "mp3", true},
                 {"Audio only MP3 192 kbps", "mp3:192", "mp3", true},
                 {"Audio only MP3 128 kbps", "mp3:128", "mp3", true},
                 {"Audio only OPUS", "opus:", "opus", true},
                 {"Audio only FLAC", "flac:", "flac", true}});
}

TEST(QualityPresets, WithoutFfmpeg) {
    i18n::set_ui_language("en");
    // The labels and extensions equal the first eight above. The selectors lose their "+ba" half,
    // since joining separate picture and sound takes ffmpeg; "ba" alone needs no joining and
    // stays.
    expect_rows(quality_presets(false), {{"Best quality", "b", "mp4", false},
                                         {"Up to 2160p", "b[height<=2160]", "mp4", false},
                                         {"Up to 1440p", "b[height<=1440]", "mp4", false},
                                         {"Up to 1080p", "b[height<=1080]", "mp4", false},
                                         {"Up to 720p", "b[height<=720]", "mp4", false},
                                         {"Up to 480p", "b[height<=480]", "mp4", false},
                                         {"Up to 360p", "b[height<=360]", "mp4", false},
                                         {"Audio only, original", "ba", "m4a", false}});
}

TEST(QualityPresets, AKeptIndexAndTheConversionsSelectors) {
    i18n::set_ui_language("en");
    const auto short_list = quality_presets(false);
    // Position 12 is "MP3 128 kbps" in the full list; here it is clamped to 7, the last of eight.
    EXPECT_EQ(preset_at(short_list, 12).label, "Audio only, original");
    EXPECT_EQ(preset_at(short_list, default_preset).label, "Up to 1080p");
    // Every conversion's selector is one the video job reads as a conversion.
    for (const QualityPreset& preset : quality_presets(true)) {
        // Checked in both directions: a conversion must parse, and a yt-dlp selector such as "ba"
        // must not, or the flag and the selector would disagree about the same entry.
        EXPECT_EQ(tools::parse_audio_choice(preset.selector).has_value(), preset.audio_label)
            << preset.selector;
    }
    EXPECT_EQ(tools::parse_audio_choice("mp3:0"), (tools::AudioConversion{"mp3", "0"}));
    // The form alone is not enough: 160 is not among the offered rates, and the parser turns it
    // down.
    EXPECT_FALSE(tools::parse_audio_choice("mp3:160"));
}

TEST(QualityPresets, PersianLabelsKeepTheirDigits) {
    i18n::set_ui_language("fa");
    const auto presets = quality_presets(true);
    // The language is shared by the whole process, so it goes back to English at once; the labels
    // already built stay Persian.
    i18n::set_ui_language("en");
    EXPECT_NE(presets[0].label, "Best quality");
    // The height is put in as plain digits, so "1080" must be found unchanged inside the Persian
    // label.
    EXPECT_NE(presets[3].label.find("1080"), std::string::npos) << presets[3].label;
    // A conversion comes worded, its type kept left to right in the sentence.
    EXPECT_EQ(presets[8].label, "فقط صدا " + i18n::isolate_ltr("MP3 VBR"));
}

}  // namespace
}  // namespace harvel::app::media

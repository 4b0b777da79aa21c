// The show requests' samples: the talk read and applied as a look-up
// would be, a quality chosen by its label, and the playlist page.
#include "app/media/video/video_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "i18n/text_case.h"

namespace harvel::app::media {
namespace {

// The tools are known but none was found, so the samples get the choices made without ffmpeg and
// no search is still awaited.
VideoDialog sample_dialog() {
    VideoDialog dialog = VideoDialog::blank("/videos");
    dialog.tools = ToolsCache{};
    return dialog;
}

TEST(VideoSamples, TheTalkIsAppliedWithItsLanguagesAndNoLookUp) {
    VideoDialog dialog = sample_dialog();
    // Raised beforehand, so that the false expected below shows the sample clearing it and not
    // just the default.
    dialog.look_up_pending = true;
    show_sample_video(dialog, std::nullopt);
    ASSERT_TRUE(dialog.found);
    EXPECT_FALSE(dialog.look_up_pending);
    EXPECT_FALSE(dialog.error);
    EXPECT_EQ(dialog.looked_up, "https://example.com/talk");
    EXPECT_EQ(dialog.found->video.title, "A conference talk about download managers, recorded in Lisbon");
    EXPECT_FALSE(dialog.found->choices.empty());
    EXPECT_EQ(dialog.languages.size(), 5u);
    EXPECT_FALSE(dialog.file_name.empty());
}

TEST(VideoSamples, AQualityIsChosenByItsLabelInAnyCaseOrWithoutAudioOnly) {
    VideoDialog probe = sample_dialog();
    show_sample_video(probe, std::nullopt);
    const auto& choices = probe.found->choices;
    const auto audio = std::find_if(choices.begin(), choices.end(), [](const tools::QualityChoice& choice) {
        // The space at the end makes sure a label has more text after the prefix, which the second
        // case below relies on when it cuts the prefix off.
        return i18n::unicode_lower(tools::choice_label(choice)).starts_with("audio only ");
    });
    ASSERT_NE(audio, choices.end());
    struct Case {
        std::string text;
        std::size_t chosen;
    };
    // The last label in lower case finds the last row. The sound's label without its prefix finds
    // its own row, as "audio only " is put before the wanted text when sounds are compared.
    // "german" matches no label, so the choice stays 0.
    const std::vector<Case> cases = {
        {i18n::unicode_lower(tools::choice_label(choices.back())), choices.size() - 1},
        {tools::choice_label(*audio).substr(std::string("Audio only ").size()), static_cast<std::size_t>(audio - choices.begin())},
        {"german", 0},
    };
    for (const Case& c : cases) {
        VideoDialog dialog = sample_dialog();
        show_sample_video(dialog, c.text);
        EXPECT_EQ(dialog.choice, c.chosen) << c.text;
    }
}

TEST(VideoSamples, TheAdaptiveTalkCarriesTheRuntimeFlagOnlyWhenAsked) {
    for (const bool without : {false, true}) {
        VideoDialog dialog = sample_dialog();
        // Any other word opens the same sample with the flag clear, so both sides of the switch
        // are checked.
        open_video_sample(dialog, VideoSample::adaptive, without ? "runtime" : "other");
        ASSERT_TRUE(dialog.found);
        EXPECT_EQ(dialog.found->video.js_runtime_trouble, without);
    }
}

TEST(VideoSamples, ThePlaylistSampleReplacesAnyVideo) {
    VideoDialog dialog = sample_dialog();
    // A video is shown first, so there is something for the playlist to replace.
    show_sample_video(dialog, std::nullopt);
    open_video_sample(dialog, VideoSample::playlist, "12");
    EXPECT_FALSE(dialog.found);
    ASSERT_TRUE(dialog.playlist);
    EXPECT_EQ(dialog.looked_up, "https://example.com/playlist");
}

}  // namespace
}  // namespace harvel::app::media

// What the video page shows from the dialog's state: the tool offered,
// the status line, the Subtitles entries, and when the subtitle and
// chapter boxes can be changed (with the hover text that says why not).
#include "app/media/video/video_page_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/media/video/video_samples.h"

namespace harvel::app::media {
namespace {

// Stands in for a finished search without looking on the disk. The folder is set in each case
// because ytdlp_found() and ffmpeg_found() both require one: with the programs alone, neither
// would count as found.
ToolsCache tools_with(bool ytdlp, bool ffmpeg) {
    ToolsCache cache;
    cache.folder = "/data/tools";
    if (ytdlp) cache.ytdlp = tools::Installed{"system", "/usr/bin/yt-dlp"};
    if (ffmpeg) cache.ffmpeg = tools::Installed{"system", "/usr/bin/ffmpeg"};
    return cache;
}

// The tools go in before the sample, because apply_lookup makes the choices from what
// ffmpeg_found() says at that moment; set afterwards, they would need a reapply_found().
VideoDialog sample_with(bool ffmpeg) {
    VideoDialog dialog = VideoDialog::blank("/videos");
    dialog.tools = tools_with(true, ffmpeg);
    show_sample_video(dialog, std::nullopt);
    return dialog;
}

// Needs a dialog with a found video. It returns void because ASSERT_NE can stand only in a
// function that returns nothing.
void choose_where(VideoDialog& dialog, const std::function<bool(const tools::QualityChoice&)>& wanted) {
    const auto& choices = dialog.found->choices;
    const auto at = std::find_if(choices.begin(), choices.end(), wanted);
    ASSERT_NE(at, choices.end());
    dialog.choice = static_cast<std::size_t>(at - choices.begin());
    // Setting the index alone would leave the file name and the folder on the former quality.
    dialog.choice_changed();
}

TEST(VideoPageFacts, YtDlpIsOfferedFirstThenFfmpegAndNothingBeforeTheToolsAreKnown) {
    VideoDialog dialog = VideoDialog::blank("/videos");
    // Absent tools mean the search has not answered, which differs from the empty ToolsCache
    // below: that is an answer in which nothing was found.
    EXPECT_FALSE(tool_offer(dialog)) << "not known yet";
    struct Case {
        ToolsCache tools;
        VideoTool offered;
    };
    // With ffmpeg alone the offer is still yt-dlp, and ffmpeg's turn comes once yt-dlp is there.
    // The first row has no tools folder either and gets the same offer.
    const std::vector<Case> cases{{ToolsCache{}, VideoTool::ytdlp},
                                  {tools_with(false, true), VideoTool::ytdlp},
                                  {tools_with(true, false), VideoTool::ffmpeg},
                                  {tools_with(true, true), VideoTool::none}};
    for (const Case& one : cases) {
        dialog.tools = one.tools;
        const auto offer = tool_offer(dialog);
        // A missing offer is read as VideoTool::none, so the row with both tools fits the same
        // comparison.
        EXPECT_EQ(offer ? offer->tool : VideoTool::none, one.offered);
    }
    dialog.tools = tools_with(false, false);
    EXPECT_EQ(video_status(dialog), VideoStatus::offer);
    // The install field alone moves the status on; no install slot is needed for it.
    dialog.install = VideoTool::ytdlp;
    EXPECT_EQ(video_status(dialog), VideoStatus::installing);
}

TEST(VideoPageFacts, TheStatusLineTellsTheRuntimeNoteBeforeTheFfmpegOfferAndTheTitle) {
    const VideoDialog full = sample_with(true);
    EXPECT_EQ(video_status(full), VideoStatus::title);
    const VideoDialog plain = sample_with(false);
    EXPECT_EQ(video_status(plain), VideoStatus::ffmpeg_offer) << "the tallest pictures come without sound";
    VideoDialog adaptive = VideoDialog::blank("/videos");
    adaptive.tools = tools_with(true, false);
    // Without ffmpeg both the runtime note and the ffmpeg offer could apply here, so this pins
    // which of them wins.
    show_sample_adaptive(adaptive, true);
    EXPECT_EQ(video_status(adaptive), VideoStatus::runtime_note);
    // An error takes the runtime note away, and the ffmpeg offer behind it comes through.
    adaptive.error = "a message";
    EXPECT_EQ(video_status(adaptive), VideoStatus::ffmpeg_offer);
    // An empty slot is a look-up still running. It outranks the error and the found video, which
    // are both still set.
    adaptive.lookup = LookupSlot::make_empty();
    EXPECT_EQ(video_status(adaptive), VideoStatus::looking_up);
}

TEST(VideoPageFacts, SubtitlesListTheUploadersTracksTogetherAndEachLanguage) {
    const VideoDialog dialog = sample_with(true);
    const auto entries = subtitle_entries(dialog);
    // Two fixed rows come on top of the languages, so the talk's five languages make seven
    // entries.
    ASSERT_EQ(entries.size(), dialog.languages.size() + 2);
    EXPECT_EQ(entries[0], "None");
    EXPECT_EQ(entries[1], "All the uploader's");
    EXPECT_NE(std::find(entries.begin(), entries.end(), "German"), entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), "English, automatic"), entries.end());

    VideoDialog bare = VideoDialog::blank("/videos");
    // Both tools are given, so the box below is disabled for the page's lack of subtitles and not
    // for a missing program.
    bare.tools = tools_with(true, true);
    show_sample_adaptive(bare, false);
    // A page without subtitles gets this one entry in place of the two fixed rows, and row 0 is
    // then the one shown.
    EXPECT_EQ(subtitle_entries(bare), std::vector<std::string>{"None on this page"});
    EXPECT_FALSE(subtitles_enabled(bare));
    EXPECT_EQ(shown_subtitle(bare), 0U);
}

TEST(VideoPageFacts, TheBoxesFollowFfmpegTheContainerAndSoundConversions) {
    VideoDialog dialog = sample_with(true);
    // Row 2 lies past the two fixed entries, so a single language is chosen and the container is
    // what decides below.
    dialog.subtitle = 2;
    choose_where(dialog, [](const tools::QualityChoice& choice) { return choice.ext == "mp4" && !choice.is_audio(); });
    EXPECT_TRUE(embed_subs_box(dialog).enabled);
    EXPECT_TRUE(chapters_box(dialog).enabled);
    // The extension is written straight into the current choice, so ffmpeg, the subtitle row and
    // the selector stay the same between the checks.
    dialog.found->choices[dialog.choice].ext = "MKV";
    EXPECT_TRUE(embed_subs_box(dialog).enabled) << "letter case is not compared";

    dialog.found->choices[dialog.choice].ext = "WebM";  // a container without subtitle tracks
    EXPECT_FALSE(embed_subs_box(dialog).enabled);
    EXPECT_EQ(embed_subs_box(dialog).tip, std::optional<std::string_view>("Only MP4 and MKV videos can hold subtitles"));

    // Sound conversions are told by the start of the selector, here "mp3:", and not by the
    // extension.
    choose_where(dialog, [](const tools::QualityChoice& choice) { return choice.selector.starts_with("mp3:"); });
    EXPECT_FALSE(subtitles_enabled(dialog)) << "sound alone takes no subtitles";
    // The row shown is worked out from the state and not written back to it: 0 is shown while the
    // stored row stays 2.
    EXPECT_EQ(shown_subtitle(dialog), 0U);
    EXPECT_EQ(dialog.subtitle, 2U) << "kept for a picture chosen again";
    EXPECT_EQ(chapters_box(dialog).tip,
              std::optional<std::string_view>("MP3, Opus and FLAC files are saved without chapters"));

    choose_where(dialog, [](const tools::QualityChoice& choice) { return choice.selector == "flac:"; });
    EXPECT_TRUE(shows_flac_note(dialog));

    VideoDialog plain = sample_with(false);
    // A language is chosen here too, so the tip has to come from the missing ffmpeg and not from
    // an unset subtitle.
    plain.subtitle = 2;
    EXPECT_EQ(embed_subs_box(plain).tip, std::optional<std::string_view>("This needs ffmpeg"));
    EXPECT_EQ(chapters_box(plain).tip, std::optional<std::string_view>("This needs ffmpeg"));
}

TEST(VideoPageFacts, AChosenQualityStaysChosenWhenTheToolsFoundRebuildTheChoices) {
    VideoDialog dialog = VideoDialog::blank("/videos");
    dialog.tools = tools_with(true, false);
    show_sample_video(dialog, std::nullopt);
    // A copy and not a reference: reapply_found() replaces the found page, and this list is still
    // read after that.
    const auto before = dialog.found->choices;
    dialog.tools = tools_with(true, true);
    // The copy is rebuilt first to learn which labels the choices with ffmpeg still offer, while
    // the dialog itself keeps its old list.
    VideoDialog fresh = dialog;
    fresh.reapply_found();
    const auto& after = fresh.found->choices;
    // The search skips row 0, since reapply_found() takes that row for the default and does not
    // carry its label over.
    const auto kept = std::find_if(before.begin() + 1, before.end(), [&after](const tools::QualityChoice& one) {
        return std::any_of(after.begin(), after.end(),
                           [&one](const tools::QualityChoice& other) { return tools::choice_label(other) == tools::choice_label(one); });
    });
    ASSERT_NE(kept, before.end());
    // The index fits the dialog's own list, because the dialog has not been reapplied yet and
    // still holds the choices copied above.
    dialog.choice = static_cast<std::size_t>(kept - before.begin());
    dialog.choice_changed();
    dialog.reapply_found();
    // Labels are compared and not indexes, as the same quality may stand in another row of the
    // rebuilt list.
    EXPECT_EQ(tools::choice_label(dialog.found->choices[dialog.choice]), tools::choice_label(*kept));
    EXPECT_EQ(dialog.found->choices.size(), after.size());

    // A label that only the tools' choices offer is chosen once they are found.
    VideoDialog early = VideoDialog::blank("/videos");
    // With the tools unknown ffmpeg_found() is false, so the label waits in pending_choice. The
    // choice stays 0, and reapply_found() then takes the waiting label.
    show_sample_video(early, "1080p \u00b7 H.264 \u00b7 60 fps");
    early.tools = tools_with(true, true);
    early.reapply_found();
    EXPECT_EQ(tools::choice_label(early.found->choices[early.choice]), "1080p \u00b7 H.264 \u00b7 60 fps");
}

TEST(VideoPageFacts, NoInstallStartsWithoutAToolsFolder) {
    VideoDialog dialog = VideoDialog::blank("/videos");
    // The search has answered, but without a folder to install into.
    dialog.tools = ToolsCache{};
    dialog.error = "kept";
    // An empty executor cannot run work, so the refusal has to come before anything is posted to
    // it.
    EXPECT_FALSE(start_tool_install(dialog, VideoTool::ytdlp, asio::any_io_executor{}, WakeFunction{std::shared_ptr<WakeHandle>()}));
    EXPECT_EQ(dialog.install, VideoTool::none);
    // A refused start leaves the earlier message in place.
    EXPECT_EQ(dialog.error, "kept");
}

}  // namespace
}  // namespace harvel::app::media

// The subtitles list and the saved choice, each read as the other: the
// "all" row only with two written tracks or more, a saved code found by
// its base language, and the quality deciding what is kept.

#include "app/media/texts/subtitle_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harvel::app::media {
namespace {

using Choice = tools::SubtitleChoice;

// One written track, so there is no "all" row: "en" is row 1 and "en-orig" is row 2.
const SubtitleTracks one_written{{"en", "English", false}, {"en-orig", "English (Original)", true}};
// Two written tracks bring the "all" row: "all" is 1, "de" 2, the written "en" 3 and the automatic
// "en" 4. The repeated code tests that the flag tells them apart.
const SubtitleTracks two_written{
    {"de", "German", false}, {"en", "English", false}, {"en", "English", true}};

// Compares the fields one by one, so a failure says only that the choices differ; the row or
// selector printed beside it tells which case it was.
bool same(const Choice& a, const Choice& b) {
    return a.langs == b.langs && a.automatic == b.automatic && a.embed == b.embed;
}

TEST(SubtitleRows, RowsBecomeChoices) {
    struct Case {
        const SubtitleTracks* tracks;
        std::size_t row;
        Choice choice;
    };
    // Rows 3 and 5 lie one past the end of their lists and give no languages. Embedding stays on
    // in each case, even for row 0, because it is passed through and not derived from the row.
    const Case cases[] = {
        {&one_written, 0, {{}, false, true}},         {&one_written, 1, {{"en"}, false, true}},
        {&one_written, 2, {{"en-orig"}, true, true}}, {&one_written, 3, {{}, false, true}},
        {&two_written, 1, {{"all"}, false, true}},    {&two_written, 2, {{"de"}, false, true}},
        {&two_written, 4, {{"en"}, true, true}},      {&two_written, 5, {{}, false, true}},
    };
    for (const Case& item : cases) {
        EXPECT_TRUE(same(subs_from_row(*item.tracks, item.row, true), item.choice)) << item.row;
    }
}

TEST(SubtitleRows, SavedChoicesFindTheirRow) {
    const SubtitleTracks portuguese{{"pt-PT", "Portuguese", false}};
    // No written track at all, so a saved "all" has nothing to stand for it and falls to row 0.
    const SubtitleTracks automatic_only{{"en", "English", true}};
    struct Case {
        const SubtitleTracks* tracks;
        Choice saved;
        std::size_t row;
    };
    // The two "en" cases differ in the flag alone and must land on rows 4 and 3. "pt_BR" and "PT"
    // both reach "pt-PT" through the base "pt", whatever the separator or the capitals.
    const Case cases[] = {
        {&one_written, {{}, false, false}, 0},
        {&one_written, {{"all"}, false, false}, 1},  // no "all" row: the written track
        {&two_written, {{"all"}, false, false}, 1},
        {&automatic_only, {{"all"}, false, false}, 0},
        {&one_written, {{"en-orig"}, true, false}, 2},
        {&two_written, {{"en"}, true, false}, 4},
        {&two_written, {{"en"}, false, false}, 3},
        {&portuguese, {{"pt_BR"}, false, false}, 1},
        {&portuguese, {{"PT"}, false, false}, 1},
        {&one_written, {{"fr"}, false, false}, 0},
        {&portuguese, {{"pt-PT"}, false, false}, 1},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(row_for_subs(*item.tracks, item.saved), item.row) << item.saved.langs.front();
    }
    // A video without tracks gives row 0 before any matching is tried.
    EXPECT_EQ(row_for_subs({}, {{"en"}, false, false}), 0u);
}

TEST(SubtitleRows, TheQualityDecidesWhatIsKept) {
    // Automatic and embedded, so that a case losing either flag shows up.
    const Choice wanted{{"en"}, true, true};
    struct Case {
        const char* selector;
        const char* ext;
        Choice kept;
    };
    // MP4 and MKV keep everything, the latter also in capitals. WebM keeps the language but not
    // the embedding, and the two sound selectors lose both.
    const Case cases[] = {
        {"bv*[height<=1080]+ba", "mp4", {{"en"}, true, true}},
        {"bv*[height<=1080]+ba", "MKV", {{"en"}, true, true}},
        {"bv*[height<=1080]+ba", "webm", {{"en"}, true, false}},
        {"ba", "m4a", {{}, false, false}},
        {"mp3:320", "mp3", {{}, false, false}},
    };
    for (const Case& item : cases) {
        tools::QualityChoice choice;
        choice.selector = item.selector;
        choice.ext = item.ext;
        EXPECT_TRUE(same(subs_for_choice(choice, wanted), item.kept))
            << item.selector << " " << item.ext;
    }
}

TEST(SubtitleRows, ASavedChoiceMeetsTheVideosTracks) {
    tools::VideoDetails video;
    // Written subtitles and automatic captions arrive as separate lists and become one track list
    // with a flag, here with a single written track.
    video.subtitles = {{"en", "English"}};
    video.automatic_captions = {{"en-orig", "English (Original)"}};
    tools::QualityChoice mp4;
    mp4.selector = "bv*+ba/b";
    mp4.ext = "mp4";
    // Saved "all" with one written track: that track, embedded.
    EXPECT_TRUE(same(saved_subs_for_choice(video, mp4, {{"all"}, false, true}),
                     Choice{{"en"}, false, true}));
    // A saved language this video lacks: none.
    EXPECT_TRUE(
        same(saved_subs_for_choice(video, mp4, {{"fr"}, false, true}), Choice{{}, false, true}));
}

}  // namespace
}  // namespace harvel::app::media

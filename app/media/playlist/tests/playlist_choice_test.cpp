// The playlist page's choosing, its texts, its question past 500 videos
// and its outcome, and the rows the App makes of that outcome: free
// names, one group, the first queue started or the rows filed for later.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/media/playlist/playlist_adds.h"
#include "app/media/playlist/playlist_dialog.h"
#include "app/tests/app_rig.h"
#include "engine/naming/sanitize.h"
#include "testing/temp_folder.h"

namespace harvel::app::media {
namespace {

// A page of `titles` as if listed, the restricted ones marked with a
// leading '!', an address that does not parse marked with a leading '?'.
PlaylistDialog listed_page(const std::vector<std::string>& titles, std::optional<std::uint64_t> expected = {}) {
    // The page is filled by hand, with no program or listing behind it, so its remaining fields
    // keep the defaults from the struct: preset 3, mp4, no batch mode. Tests that check a selector
    // without picking a quality first rely on that.
    PlaylistDialog page;
    page.title = "Course";
    page.expected_count = expected;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        std::string title = titles[i];
        const bool restricted = title.starts_with('!');
        const bool broken = title.starts_with('?');
        // The marker is cut off before the title is stored, so "!Private" ends up as a restricted
        // entry named "Private" and the marks never show up in names or texts.
        if (restricted || broken) title.erase(0, 1);
        const std::string url = broken ? "not an address" : "https://videos.example/watch/" + std::to_string(i + 1);
        // Playlist indexes count from 1, so the first title gets index 1 and the address ending in
        // /1.
        page.entries.push_back({i + 1, title, url, std::nullopt, restricted});
        // Entries and rows must stay the same length and in the same order, since a row carries
        // the flags of the entry at its position. A restricted row starts unchecked; a broken one
        // starts checked, so it counts as chosen until the outcome drops it.
        page.rows.push_back({title, std::nullopt, restricted, !restricted});
    }
    // The rows were written directly, which leaves chosen_count at 0 until it is counted again.
    page.recount();
    return page;
}

// All titles are equal, which makes the same page useful for the count past 500 and for the naming
// of rows that would otherwise collide.
PlaylistDialog many_videos_page(std::size_t count) {
    return listed_page(std::vector<std::string>(count, "Talk"));
}

TEST(PlaylistChoice, SelectAllNeverChoosesARestrictedVideo) {
    PlaylistDialog page = PlaylistDialog::example(std::nullopt);
    EXPECT_EQ(page.chosen_count, 5u);
    EXPECT_EQ(playlist_chosen_text(page), "5 of 6 chosen");
    page.select_none();
    EXPECT_EQ(page.chosen_count, 0u);
    page.select_all();
    EXPECT_EQ(page.chosen_count, 5u);
    EXPECT_FALSE(page.rows[3].checked);
    EXPECT_TRUE(page.rows[3].unavailable);
    EXPECT_EQ(page.entries[3].title, "A private video");
    // A restricted row smuggled in as chosen still never reaches the outcome.
    page.rows[3].checked = true;
    // Setting a flag by hand leaves the count behind, and a debug build checks that the two agree.
    page.recount();
    EXPECT_EQ(page.outcome("/tmp", true, {}, {}, true).videos.size(), 5u);
}

// Indexes 0 to 14 are accepted, with or without a plus sign. The rest falls back to 3: one past
// the end, an empty text, a lone plus, a minus sign, a leading space, and a number too long for an
// integer.
TEST(PlaylistChoice, TheExampleTakesItsPresetFromTheArgument) {
    struct Case {
        std::optional<std::string_view> argument;
        std::size_t preset;
        std::string_view extension;
        bool audio;
    };
    for (const Case& c : std::vector<Case>{{"12", 12, "mp3", true},
                                           {"+12", 12, "mp3", true},
                                           {"7", 7, "m4a", true},
                                           {"0", 0, "mp4", false},
                                           {"14", 14, "flac", true},
                                           {"15", 3, "mp4", false},
                                           {"", 3, "mp4", false},
                                           {"+", 3, "mp4", false},
                                           {"-1", 3, "mp4", false},
                                           {" 5", 3, "mp4", false},
                                           {"99999999999999999999999", 3, "mp4", false},
                                           {std::nullopt, 3, "mp4", false}}) {
        const PlaylistDialog page = PlaylistDialog::example(c.argument);
        // Printed with a failed check, so that the case at fault can be told from the others in
        // the table.
        const std::string shown(c.argument.value_or("(none)"));
        EXPECT_EQ(page.preset, c.preset) << shown;
        EXPECT_EQ(page.extension, c.extension) << shown;
        EXPECT_EQ(page.audio_only, c.audio) << shown;
    }
}

TEST(PlaylistChoice, APresetPastAShorterListUsesTheLastAndKeepsItsIndex) {
    PlaylistDialog page = listed_page({"One"});
    // Without ffmpeg the list is shorter than 13 entries, so index 12 resolves to its last one,
    // the plain m4a audio. The index itself stays 12 and is not clamped.
    page.pick_preset(12, false);
    EXPECT_EQ(page.preset, 12u);
    EXPECT_EQ(page.extension, "m4a");
    // The outcome is told about ffmpeg by its own argument and looks the preset up again, so one
    // page yields "ba" here and the conversion below without a new pick.
    EXPECT_EQ(page.outcome("/tmp", false, {}, {}, false).selector, "ba");
    // With ffmpeg the same index is the 128 kbps conversion.
    EXPECT_EQ(page.outcome("/tmp", true, {}, {}, false).selector, "mp3:128");
    // The audio choice follows the kept index 12, even though the pick was made for the shorter
    // list.
    ASSERT_TRUE(page.audio_choice());
    EXPECT_EQ(page.audio_choice()->codec, "mp3");
    page.pick_preset(3, true);
    EXPECT_FALSE(page.audio_choice());
    EXPECT_FALSE(page.audio_only);
}

TEST(PlaylistChoice, MoreThanFiveHundredAskFirst) {
    // The limit itself passes: 500 chosen videos raise no question, 501 do.
    for (const auto& [count, asks] : std::vector<std::pair<std::size_t, bool>>{{500, false}, {501, true}}) {
        PlaylistDialog page = many_videos_page(count);
        EXPECT_EQ(page.confirm_many(PlaylistAction::later), asks) << count;
        // The return value and the stored question must agree, because the caller stops on the
        // first and the page draws the second.
        EXPECT_EQ(page.confirmation.has_value(), asks) << count;
        if (asks) {
            EXPECT_EQ(page.confirmation->title, "Add many downloads");
            EXPECT_EQ(page.confirmation->text, "Add 501 downloads to the list? Each video gets its own row.");
            EXPECT_EQ(page.confirmation->action, PlaylistAction::later);
        }
    }
    // Restricted videos never count towards the question.
    std::vector<std::string> titles(500, "Talk");
    // This makes 501 rows but only 500 chosen ones, so a check on the number of rows would ask
    // here and fail the test.
    titles.push_back("!Private");
    EXPECT_FALSE(listed_page(titles).confirm_many(PlaylistAction::start_now));
}

TEST(PlaylistChoice, TheStatusLineInEnglish) {
    struct Case {
        std::size_t listed;
        std::optional<std::uint64_t> expected;
        std::string text;
    };
    // The "of" form appears while fewer videos are listed than expected, and its noun follows the
    // expected number: "0 of 1 video". Once the list reaches or passes that number, as with 4
    // listed of 3, only the listed count remains.
    for (const Case& c : std::vector<Case>{{0, 1, "Course: 0 of 1 video listed"},
                                           {3, 2000, "Course: 3 of 2000 videos listed"},
                                           {1, 1, "Course: 1 video"},
                                           {1, std::nullopt, "Course: 1 video"},
                                           {4, 3, "Course: 4 videos"}}) {
        const PlaylistDialog page = listed_page(std::vector<std::string>(c.listed, "Talk"), c.expected);
        EXPECT_EQ(playlist_status_text(page), c.text) << c.listed;
    }
    // A right-to-left title sits in a first-strong isolate of its own.
    PlaylistDialog persian = listed_page({"Talk"});
    persian.title = "\u062f\u0631\u0633";
    // The number is isolated as well as the title, so that neither can reorder the text around it.
    // The plain English cases above carry no such marks.
    EXPECT_EQ(playlist_status_text(persian), "\u2068\u062f\u0631\u0633\u2069: \u20681\u2069 video");
    PlaylistDialog capped = listed_page({"Talk"});
    capped.limit_reached = true;
    ASSERT_TRUE(playlist_note(capped));
    EXPECT_EQ(playlist_note(capped)->text, "Only the first 20000 videos are listed.");
    EXPECT_FALSE(playlist_note(capped)->error);
}

TEST(PlaylistChoice, TheOutcomeHoldsTheChosenVideosInTheirFolder) {
    // Each title but the first drops out for a different reason: the second is restricted, the
    // third is chosen but its address does not parse, and the fourth is unchecked below. Only
    // "First" is left.
    PlaylistDialog page = listed_page({"First", "!Private", "?Broken", "Last"});
    // Taken as it is, the slash would split the name into two nested folders.
    page.title = "A/B: course";
    page.rows[3].checked = false;
    page.recount();
    ipc::IpcRequest context;
    context.referer = "https://videos.example/";
    const PlaylistDownload out =
        page.outcome("/downloads", true, context, {model::CategoryKind::Video, 0}, true);
    ASSERT_EQ(out.videos.size(), 1u);
    EXPECT_EQ(out.videos[0].title, "First");
    EXPECT_EQ(out.videos[0].address.text(), "https://videos.example/watch/1");
    // The expected name comes from the same sanitizer, so this pins that the outcome uses it, not
    // what it makes of the title.
    EXPECT_EQ(out.folder, std::filesystem::path("/downloads") / engine::sanitize_file_name("A/B: course"));
    // No quality was picked, so this is the selector of the default preset 3 with ffmpeg present.
    EXPECT_EQ(out.selector, "bv*[height<=1080]+ba/b[height<=1080]");
    EXPECT_EQ(out.extension, "mp4");
    EXPECT_EQ(out.context.referer, context.referer);
    EXPECT_TRUE(out.start_now);
    // A title of spaces alone still has to give one folder below the chosen one, named by the
    // sanitizer.
    page.title = "  ";
    EXPECT_EQ(page.outcome("/downloads", true, {}, {}, true).folder.filename(), engine::sanitize_file_name("  "));
}

class PlaylistAdds : public test::AppRig {
protected:
    PlaylistDownload download_of(const std::vector<std::string>& titles, bool start_now) {
        PlaylistDialog page = listed_page(titles);
        // The page title is "Course", so the rows land in saved/Course inside the test's temporary
        // folder.
        return page.outcome(folder.path() / "saved", true, {}, {model::CategoryKind::Video, 0}, start_now);
    }
    // Names come back in the order of the ids, not of the rows. The ids must belong to rows that
    // are still in the app.
    static std::vector<std::string> names_of(const App& app, const std::vector<std::uint64_t>& ids) {
        std::vector<std::string> names;
        for (const std::uint64_t id : ids) {
            const auto row = std::find_if(app.items.begin(), app.items.end(),
                                          [id](const model::Item& item) { return item.id == id; });
            names.push_back(row->dest.filename().string());
        }
        return names;
    }
};

// "Talk.mp4" is taken by a file and "Talk (1).mp4" by a row, so the two equal titles get (2) and
// (3). An empty title becomes "download", and "talk" keeps its name because names are compared
// with case.
TEST_F(PlaylistAdds, EqualTitlesGetNamesNoRowAndNoFileHas) {
    auto app = make_app();
    const std::filesystem::path playlist_folder = folder.path() / "saved" / "Course";
    std::filesystem::create_directories(playlist_folder);
    harvel::testing::write_file(playlist_folder / "Talk.mp4", "kept");
    // This row has no file on disk, so its name can only be avoided by looking through the rows.
    app->items.push_back(model::Item::create(app->next_id++, *engine::Url::parse("https://videos.example/old"),
                                             playlist_folder / "Talk (1).mp4", {}));
    const auto ids = add_playlist_download(*app, download_of({"Talk", "Talk", "", "talk"}, false));
    EXPECT_EQ(names_of(*app, ids), (std::vector<std::string>{"Talk (2).mp4", "Talk (3).mp4", "download.mp4",
                                                             "talk.mp4"}));
    const model::Item& row = *app->find_item(ids[0]);
    ASSERT_TRUE(row.video);
    EXPECT_EQ(*row.video, (model::VideoSpec{"bv*[height<=1080]+ba/b[height<=1080]", {}, {}, false}));
    EXPECT_TRUE(test::log_has(row, "Added from a playlist (yt-dlp)"));
    EXPECT_EQ(row.category.kind, model::CategoryKind::Video);
    // The id of the first added row doubles as the id of the group, and that row belongs to it
    // too.
    for (const std::uint64_t id : ids) EXPECT_EQ(app->find_item(id)->group, ids.front());
}

TEST_F(PlaylistAdds, StartNowRunsTheFirstQueueAndLaterFilesOrAsks) {
    struct Case {
        bool start_now;
        bool ask_later;
        bool queued;
        bool running;
        bool asked;
    };
    for (const Case& c : std::vector<Case>{{true, true, true, true, false},
                                           {false, true, false, false, true},
                                           {false, false, true, false, false}}) {
        // A fresh app for each case keeps a running queue or a pending queue question from leaking
        // into the next one.
        auto app = make_app();
        app->settings.queue_panel_later = c.ask_later;
        const auto ids = add_playlist_download(*app, download_of({"One", "Two"}, c.start_now));
        ASSERT_EQ(ids.size(), 2u);
        const auto& first = app->queues.front();
        // std::includes needs both ranges in rising order, so the check relies on the ids and the
        // queue's items being sorted.
        const bool queued = std::includes(first.items.begin(), first.items.end(), ids.begin(), ids.end());
        EXPECT_EQ(queued, c.queued) << c.start_now << c.ask_later;
        EXPECT_EQ(first.running, c.running) << c.start_now << c.ask_later;
        EXPECT_EQ(app->queue_pick.has_value(), c.asked) << c.start_now << c.ask_later;
        if (c.asked) {
            // The question must hold the new ids, as the rows are in no queue until it is
            // answered.
            EXPECT_EQ(app->queue_pick->ids, ids);
        }
        // Ends what the started queue may have set going before the app of this case is destroyed.
        for (const std::uint64_t id : ids) app->stop_download(id);
    }
}

TEST_F(PlaylistAdds, FiveHundredAndOneConfirmedBecomeOneGroupOfDistinctRows) {
    auto app = make_app();
    PlaylistDialog page = many_videos_page(501);
    ASSERT_TRUE(page.confirm_many(PlaylistAction::later));
    // The action kept in the question decides whether the rows start, so the answer carries out
    // what was first asked for; here it is "later".
    const auto ids = add_playlist_download(
        *app, page.outcome(folder.path() / "saved", true, {}, {}, page.confirmation->action == PlaylistAction::start_now));
    ASSERT_EQ(ids.size(), 501u);
    const auto names = names_of(*app, ids);
    // A set drops duplicates, so its size is 501 only when no two rows share a name.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 501u);
    for (const std::uint64_t id : ids) EXPECT_EQ(app->find_item(id)->group, ids.front());
}

TEST_F(PlaylistAdds, TwoThousandVideosAreAddedInOneCall) {
    auto app = make_app();
    const auto ids = add_playlist_download(*app, download_of(std::vector<std::string>(2000, "Talk"), false));
    ASSERT_EQ(ids.size(), 2000u);
    // The first row takes the bare name and numbering begins at (1), so row 2000 ends at (1999).
    EXPECT_EQ(names_of(*app, {ids.back()}).front(), "Talk (1999).mp4");
}

}  // namespace
}  // namespace harvel::app::media

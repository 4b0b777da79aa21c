// Video picks as rows of the list, run by Debian's yt-dlp and ffmpeg
// against media that nginx serves on loopback: their progress as the
// list and the status answer read it, their end, their files' removal,
// the duplicate policy and the queues.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/answers/list_answer.h"
#include "app/dialogs/add_url_outcomes.h"
#include "app/tests/app_rig.h"
#include "app/tests/video_rows/video_rows_rig.h"
#include "i18n/tr.h"

namespace harvel::app::test {
namespace {

using Kind = VideoAdded::Kind;

// Used as the message of a failed assertion, so it runs only on failure. Names come one per line
// in no fixed order, and a missing folder throws.
std::string names_in_video_folder(const std::filesystem::path& folder) {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names += entry.path().filename().string() + "\n";
    return names;
}

// The test runs the App's frames itself and samples the row about every 100 ms. The pick uses the
// throttled server, whose bounded rate leaves time for several samples; a faster run could end
// before two different byte counts were seen.
TEST_F(VideoRowsRig, DirectPageRunsAsARowToItsFile) {
    auto app = make_app();
    const VideoAdded added = app->add_video_download(pick("/big.mp4", "b", "big.mp4"), false);
    EXPECT_EQ(added.kind, Kind::Added);
    ASSERT_EQ(app->items.size(), 1u);
    const std::uint64_t id = app->items.front().id;
    tools_found(*app, id);
    EXPECT_TRUE(log_has(app->items.front(), "Started with yt-dlp system (b)"));
    // The list and the status answer read the job like a download.
    std::uint64_t first_bytes = 0;
    bool rose = false;
    bool answered_running = false;
    // The deadline only ends the loop. A job still running after 90 seconds then fails the status
    // assertion below instead of hanging the suite.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (app->is_running(id) && std::chrono::steady_clock::now() < give_up) {
        app->run_command();
        // The row is looked up by id on each pass, so no reference is kept across a frame.
        const model::Item& row = *app->find_item(id);
        if (row.status == model::Status::Downloading && row.downloaded > 0) {
            // The first count above zero is the baseline and a later, larger one proves progress:
            // samples of 0, 100000 and 250000 set `rose` on the third. Both flags stay set once
            // true, so a single sample with a speed of zero does no harm.
            if (first_bytes == 0) first_bytes = row.downloaded;
            rose = rose || row.downloaded > first_bytes;
            const auto answer = list_answer(*app, false, std::nullopt);
            answered_running = answered_running || (answer.downloads.front().downloaded > 0 &&
                                                    answer.downloads.front().speed > 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    app->run_command();
    const model::Item& row = *app->find_item(id);
    ASSERT_EQ(row.status, model::Status::Complete) << row.error.value_or("");
    EXPECT_TRUE(rose);
    EXPECT_TRUE(answered_running);
    // The hash covers the whole content, so a truncated or converted file fails even if the row
    // says Complete.
    EXPECT_EQ(file_sha256(row.dest), file_sha256(throttled_->media.path() / "big.mp4"));
    const auto answer = list_answer(*app, false, std::nullopt);
    EXPECT_EQ(answer.downloads.front().status, "Complete");
    EXPECT_EQ(answer.downloads.front().path, row.dest.string());
    std::string saved = saved_list(*app);
    // Blanks and newlines are dropped so that the search doesn't depend on how the saver lays out
    // its JSON.
    std::erase_if(saved, [](char c) { return c == ' ' || c == '\n'; });
    EXPECT_NE(saved.find("\"selector\":\"b\""), std::string::npos);
}

TEST_F(VideoRowsRig, MergedDashChoiceEndsInOneFile) {
    auto app = make_app();
    // The selector asks yt-dlp for the best video and the best audio as separate streams, which
    // have to be merged. The merged file has no counterpart on the server to compare hashes with,
    // so the test settles for a regular file that isn't empty.
    app->add_video_download(pick("/dash/manifest.mpd", "bv+ba", "dash.mp4", pages_), false);
    const std::uint64_t id = app->items.front().id;
    tick_until_idle(*app, id, std::chrono::seconds(120));
    const model::Item& row = *app->find_item(id);
    ASSERT_EQ(row.status, model::Status::Complete) << row.error.value_or("");
    EXPECT_TRUE(std::filesystem::is_regular_file(row.dest)) << row.dest;
    EXPECT_GT(std::filesystem::file_size(row.dest), 0u);
}

TEST_F(VideoRowsRig, SubtitlesAreNotedAndRemovedWithTheRowsFiles) {
    auto app = make_app();
    VideoRequest request = pick("/page.html", "b", "clip.mp4", pages_);
    request.subs = {{"en"}, false, false};
    app->add_video_download(std::move(request), false);
    const std::uint64_t id = app->items.front().id;
    tick_until_idle(*app, id, std::chrono::seconds(120));
    const model::Item& row = *app->find_item(id);
    ASSERT_EQ(row.status, model::Status::Complete) << row.error.value_or("");
    // Copied out of the row, because the reference dies when another row is added below.
    const std::filesystem::path folder = row.dest.parent_path();
    // The job keeps the page's WebVTT track beside the video, as SubRip.
    const std::filesystem::path track = folder / (row.dest.stem().string() + ".en.srt");
    ASSERT_TRUE(std::filesystem::exists(track)) << names_in_video_folder(folder);
    // The track must also be listed in the row's parts, not just lie in the folder.
    EXPECT_NE(std::find(row.video->parts.begin(), row.video->parts.end(), track),
              row.video->parts.end());
    // A part left by an earlier run, and another row's file named like one.
    const std::filesystem::path part = folder / (row.dest.stem().string() + ".f137.mp4");
    // Written after the run and never added to the row's parts, so the removal can find it only by
    // its name: the video's stem followed by ".f137.mp4".
    std::ofstream(part) << "part";
    const std::filesystem::path neighbour = folder / (row.dest.stem().string() + ".f999.mp4");
    std::ofstream(neighbour) << "another row's";
    add_row(*app, "/file.bin", "unused");  // `row` is no longer valid from here
    // The neighbour's name fits the same pattern. What must save it from the removal is that
    // another row has it as its destination.
    app->items.back().dest = neighbour;
    // Copied before the removal, since the wait below needs the path once the row is gone.
    const std::filesystem::path video = app->find_item(id)->dest;
    app->remove_downloads_now({id}, true);
    wait_for_deletions(*app, [&] { return !std::filesystem::exists(video); });
    for (const auto& gone : {video, track, part})
        EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
    EXPECT_TRUE(std::filesystem::exists(neighbour));
}

TEST_F(VideoRowsRig, WithoutYtdlpTheRowSaysWhereToGetIt) {
    const std::filesystem::path empty = folder.path() / "empty";
    std::filesystem::create_directories(empty);
    // With both variables on an empty folder, neither the system's yt-dlp nor one under the home
    // folder can be found. They are declared before the App, so they are restored only after it is
    // destroyed.
    ScopedEnv path("PATH", empty.string());
    ScopedEnv home("HOME", empty.string());
    auto app = make_app();
    app->add_video_download(pick("/page.html", "b", "clip.mp4", pages_), false);
    tools_found(*app, app->items.front().id);
    const model::Item& row = app->items.front();
    EXPECT_EQ(row.status, model::Status::Error);
    EXPECT_EQ(row.error,
              "yt-dlp is not installed (Tasks → Download video from a page installs it)");
    // A start that fails for want of the tool must not leave a job on the row.
    EXPECT_FALSE(row.job);
}

// A pick left queued (not started), so that no tool runs.
VideoRequest queued_pick(VideoRequest request) {
    request.start_now = false;
    return request;
}

// Each case queues a pick, puts its row into the old state, then picks the same page and file name
// again. As the table shows, action 0 asks, 1 adds beside, 2 replaces and 3 opens the old row.
TEST_F(VideoRowsRig, DuplicatePicksFollowThePolicy) {
    enum class Old : std::uint8_t { Stopped, Complete, CompleteGone };
    struct Case {
        const char* name;
        std::uint8_t action;
        Old old;
        const char* selector;
        Kind kind;
        std::size_t rows;
        bool by_policy;
    };
    // Two cases get past action 0 without a question. A different selector makes the pick no
    // duplicate, so it is added; a complete row whose file is gone is replaced, and that doesn't
    // count as done by policy.
    const Case cases[] = {
        {"asked", 0, Old::Stopped, "b", Kind::Asked, 1, false},
        {"added beside", 1, Old::Stopped, "b", Kind::Added, 2, false},
        {"replaced", 2, Old::Stopped, "b", Kind::Replaced, 1, true},
        {"opened", 3, Old::Complete, "b", Kind::OpenedOld, 1, false},
        {"another selector", 0, Old::Stopped, "bv+ba", Kind::Added, 2, false},
        {"file deleted", 0, Old::CompleteGone, "b", Kind::Replaced, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = make_app();
        app->settings.duplicate_action = c.action;
        app->add_video_download(queued_pick(pick("/page.html", "b", "clip.mp4", pages_)), true);
        model::Item& old = app->items.front();  // valid until the second pick
        const std::uint64_t old_id = old.id;
        const std::filesystem::path old_folder = old.dest.parent_path();
        const std::filesystem::path leftover =
            old_folder / (old.dest.stem().string() + ".f137.mp4");
        // The queued pick never ran, so the folder may not exist yet, and without it the leftover
        // couldn't be written.
        std::filesystem::create_directories(old.dest.parent_path());
        std::ofstream(leftover) << "part";
        // Complete gets the status and a file on disk, CompleteGone the status alone; the missing
        // file is what tells them apart.
        if (c.old != Old::Stopped) old.status = model::Status::Complete;
        if (c.old == Old::Complete) std::ofstream(old.dest) << "video";
        if (c.old == Old::Stopped) old.status = model::Status::Stopped;
        const VideoAdded added = app->add_video_download(
            queued_pick(pick("/page.html", c.selector, "clip.mp4", pages_)), true);
        EXPECT_EQ(added.kind, c.kind);
        EXPECT_EQ(added.by_policy, c.by_policy);
        EXPECT_EQ(app->items.size(), c.rows);
        EXPECT_EQ(app->duplicate_question.has_value(), c.kind == Kind::Asked);
        // Asked and Replaced both end with one row, so the count can't tell whether it is the old
        // one. Looking up the old id can.
        const bool old_kept = app->find_item(old_id) != nullptr;
        EXPECT_EQ(old_kept, c.kind != Kind::Replaced);
        // Only the replacement made by policy takes the old row's files along. In the "file
        // deleted" case the old row goes too, but its leftover part stays.
        if (c.kind == Kind::Replaced && c.by_policy) {
            wait_for_deletions(*app, [&] { return !std::filesystem::exists(leftover); });
            EXPECT_FALSE(std::filesystem::exists(leftover));
        } else {
            EXPECT_TRUE(std::filesystem::exists(leftover));
        }
        // Each case has a new App but saves into the same folder, so files left here would affect
        // the names and checks of the next case.
        std::filesystem::remove_all(old_folder);
    }
}

TEST_F(VideoRowsRig, AnsweredDuplicateIsAddedAfterAll) {
    auto app = make_app();
    app->settings.duplicate_action = 0;
    app->add_video_download(queued_pick(pick("/page.html", "b", "clip.mp4", pages_)), true);
    app->items.front().status = model::Status::Stopped;
    app->add_video_download(queued_pick(pick("/page.html", "b", "clip.mp4", pages_)), true);
    ASSERT_TRUE(app->duplicate_question);
    // Choice 1 ends as action 1 does in the table above: a second row beside the first.
    apply_duplicate_choice(*app, 1);
    ASSERT_EQ(app->items.size(), 2u);
    // Two rows with one destination would write over each other. The selector checked next shows
    // that the waiting pick kept its details until it was answered.
    EXPECT_NE(app->items[0].dest, app->items[1].dest);
    EXPECT_EQ(app->items[1].video->selector, "b");
}

TEST_F(VideoRowsRig, UnstartedPicksGoToTheQueueOrItsQuestion) {
    struct Case {
        const char* name;
        bool from_outside;
        bool asked;
    };
    for (const Case c : {Case{"dialog", false, true}, Case{"panel", true, false}}) {
        SCOPED_TRACE(c.name);
        auto app = make_app();
        app->settings.queue_panel_later = true;
        app->add_video_download(queued_pick(pick("/page.html", "b", "clip.mp4", pages_)),
                                c.from_outside);
        const std::uint64_t id = app->items.front().id;
        EXPECT_EQ(app->queue_pick.has_value(), c.asked);
        const auto& first = app->queues.front().items;
        // The two outcomes exclude each other: the row is in the first queue exactly when no
        // question was opened. The dialog's pick waits for its answer, while the one from outside
        // is queued at once.
        EXPECT_EQ(std::find(first.begin(), first.end(), id) != first.end(), !c.asked);
        EXPECT_FALSE(app->items.front().job);
    }
}

TEST_F(VideoRowsRig, NewPicksTakeFreeNames) {
    auto app = make_app();
    // Adds the repeated pick as a row instead of asking about it.
    app->settings.duplicate_action = 1;
    // Neither pick runs, so no Clip.mp4 exists on disk. The second gets "Clip (1).mp4" because the
    // first row already has the name.
    for (int i = 0; i < 2; ++i)
        app->add_video_download(queued_pick(pick("/page.html", "b", "Clip.mp4", pages_)), true);
    std::filesystem::create_directories(videos());
    // Here the name is taken on disk, and it differs in case and extension: other.webm still turns
    // OTHER.mp4 into "OTHER (1).mp4". Subtitles and parts are named after the video's stem, so two
    // videos sharing one could mix up their files.
    std::ofstream(videos() / "other.webm") << "on disk";
    app->add_video_download(queued_pick(pick("/page.html", "b", "OTHER.mp4", pages_)), true);
    VideoRequest bare = queued_pick(pick("/page.html", "bv", "", pages_));
    // Even with an empty name, pick() fills in the videos folder, so the target is cleared to
    // leave none. The row then falls back to the App's downloads folder and the plain name
    // "video".
    bare.target.clear();
    app->add_video_download(std::move(bare), true);
    ASSERT_EQ(app->items.size(), 4u);
    EXPECT_EQ(app->items[0].dest, videos() / "Clip.mp4");
    EXPECT_EQ(app->items[1].dest, videos() / "Clip (1).mp4");
    EXPECT_EQ(app->items[2].dest, videos() / "OTHER (1).mp4");
    EXPECT_EQ(app->items[3].dest, app->downloads_folder / "video");
}

}  // namespace
}  // namespace harvel::app::test

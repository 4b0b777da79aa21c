// Deleting downloads after the question: its texts by count, what a
// delete request asks or removes at once, the answer applied to real
// files and to the settings, the selection moved to the row that took the
// removed rows' place, and the "Delete queue" answer.

#include "app/dialogs/delete_confirmation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/app.h"
#include "app/dialogs/queue_deletion.h"
#include "app/tests/app_rig.h"
#include "app/tests/deletion_watch.h"
#include "engine/state/sidecar_paths.h"

namespace harvel::app {
namespace {

TEST(DeleteQuestionTexts, ByCountAndState) {
    struct Case {
        std::size_t count;
        bool incomplete;
        std::string question;
    };
    const Case cases[] = {
        {1, false, "Are you sure you want to delete \"report.pdf\" from Harvel list of downloads?"},
        {1, true,
         "The selected download is not complete. Are you sure you want to delete it from Harvel list of downloads?"},
        {3, false, "Are you sure you want to delete these 3 downloads from Harvel list of downloads?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The name goes in for every case, yet only the question about one complete download shows
        // it: the warning and the counted question leave it out.
        EXPECT_EQ(delete_question_text(c.count, "report.pdf", c.incomplete), c.question);
    }
}

// The box names what goes: one file, a torrent's folder with its files,
// the files of several rows together, or "their files" when a torrent's
// count is not known.
TEST(DeleteQuestionTexts, TheFilesBoxNamesWhatGoes) {
    struct Case {
        std::size_t rows;
        std::size_t files;
        bool folder;
        std::string box;
    };
    // files == 0 means the count is not known. One row then speaks of "the torrent's files" and
    // several of "their files". A folder is named only when `folder` is set, even for a torrent
    // with a single file in it.
    const Case cases[] = {
        {1, 1, false, "&Also delete the file from disk"},
        {1, 4, true, "&Also delete the torrent's folder and its 4 files from disk"},
        {1, 1, true, "&Also delete the torrent's folder and its 1 file from disk"},
        {1, 0, false, "&Also delete the torrent's files from disk"},
        {3, 3, false, "&Also delete the 3 files from disk"},
        {2, 5, false, "&Also delete the 5 files from disk"},
        {2, 0, false, "&Also delete their files from disk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        DeleteConfirmation asked;
        asked.ids = std::vector<std::uint64_t>(c.rows, 1);
        asked.files = c.files;
        asked.folder = c.folder;
        EXPECT_EQ(delete_files_label(asked), c.box);
    }
}

// Rows here are tied to real files: finished() writes the target itself, partial() just the part
// file and the sidecar beside it. Both hand out ids, which the tests use to look a row up again
// after a removal, when find_item gives null for one that went.
class DeleteDownloads : public test::AppRig {
protected:
    std::unique_ptr<App> app = make_app();

    // A finished file and a stopped partial one with its part file and
    // sidecar, as the disk holds them.
    std::uint64_t finished(const std::string& name) {
        model::Item& row = add_row(*app, "/file.bin", name);
        row.status = model::Status::Complete;
        std::ofstream(row.dest) << "finished";
        return row.id;
    }
    std::uint64_t partial(const std::string& name) {
        model::Item& row = add_row(*app, "/file.bin", name);
        row.status = model::Status::Stopped;
        std::ofstream(engine::part_path(row.dest)) << "part";
        std::ofstream(engine::state_path(row.dest)) << "{}";
        return row.id;
    }
};

TEST_F(DeleteDownloads, RequestAsksWithTheKeptRowsOrRemovesAtOnce) {
    const std::uint64_t done = finished("done.bin");
    const std::uint64_t part = partial("part.bin");
    const std::uint64_t running = add_row(*app, "/file.bin?rate=20000", "run.bin").id;
    app->start_download(running, false);
    ASSERT_TRUE(app->is_running(running));

    app->remove_downloads({running}, false);
    EXPECT_FALSE(app->delete_confirmation) << "only running rows: no question";

    // Of the four ids the running row is dropped, 999 names no row and the second `part` counts
    // once, so the question is about one row with one file. The request did not ask for the files,
    // so the answer to the box may be kept as the setting.
    app->remove_downloads({running, part, 999, part}, false);
    ASSERT_TRUE(app->delete_confirmation);
    EXPECT_EQ(*app->delete_confirmation, (DeleteConfirmation{.ids = {part},
                                                             .name = "part.bin",
                                                             .incomplete = true,
                                                             .delete_files = false,
                                                             .dont_show_again = false,
                                                             .remember_files_choice = true,
                                                             .files = 1}));
    // Asked with files, so the box starts ticked, but remember_files_choice is false: this tick
    // came from the request and must not become the setting.
    app->remove_downloads({done}, true);
    EXPECT_EQ(*app->delete_confirmation, (DeleteConfirmation{.ids = {done},
                                                             .name = "done.bin",
                                                             .incomplete = false,
                                                             .delete_files = true,
                                                             .dont_show_again = false,
                                                             .remember_files_choice = false,
                                                             .files = 1}))
        << "a new request replaces the open question";
    app->settings.delete_files_too = true;
    app->remove_downloads({done, part}, false);
    EXPECT_TRUE(app->delete_confirmation->delete_files) << "the remembered choice ticks the box";
    EXPECT_FALSE(app->delete_confirmation->incomplete) << "only a single row warns";

    // The open question has to go first, or the check after the next request could not tell an old
    // question from a new one.
    app->delete_confirmation.reset();
    app->settings.confirm_delete = false;
    test::DeletionWatch deletions(*app);
    // The rows are gone from the list when this call returns, while the files may take longer;
    // they are checked only once the watch has seen the deletions end.
    app->remove_downloads({done, part}, false);
    EXPECT_FALSE(app->delete_confirmation);
    EXPECT_EQ(app->find_item(done), nullptr);
    EXPECT_EQ(app->find_item(part), nullptr);
    ASSERT_TRUE(deletions.ended_over_frames(2));
    for (const char* name : {"done.bin", "part.bin.qrv.part", "part.bin.qrv.json"}) {
        EXPECT_FALSE(std::filesystem::exists(folder.path() / name)) << name << ": delete_files_too takes the files";
    }
    // The running row outlived the requests above, so its download is brought to a stop before the
    // app is torn down.
    app->stop_download(running);
    tick_until_idle(*app, running);
}

// A torrent row counts its real files, or the chosen ones; a torrent an
// older build listed has no count, and the question then says so.
TEST_F(DeleteDownloads, QuestionCountsATorrentsFiles) {
    const auto torrent = [&](std::uint64_t count, std::optional<std::vector<std::uint64_t>> chosen) {
        model::Item& row = add_row(*app, "/file.bin", "Album");
        row.status = model::Status::Complete;
        row.torrent = model::TorrentSpec{.hash = std::string(40, static_cast<char>('a' + row.id)),
                                         .files = std::move(chosen),
                                         .folder = folder.path(),
                                         .upload_limit = std::nullopt,
                                         .file_count = count};
        return row.id;
    };
    const std::uint64_t four = torrent(4, std::nullopt);
    const std::uint64_t two_of_four = torrent(4, std::vector<std::uint64_t>{0, 3});
    const std::uint64_t one = torrent(1, std::nullopt);
    const std::uint64_t older = torrent(0, std::nullopt);
    const std::uint64_t older_chosen = torrent(0, std::vector<std::uint64_t>{1, 2});
    const std::uint64_t plain = finished("plain.bin");
    struct Case {
        std::vector<std::uint64_t> ids;
        std::size_t files;
        bool folder;
    };
    // Chosen files win over the count of the whole torrent, and give a number even when file_count
    // is 0. Over several rows the numbers add up, 4 + 1 = 5 for {four, plain}, and no folder is
    // named. One unknown count makes the total unknown: {plain, older} gives 0, not 1, so that the
    // question does not state too low a number.
    const Case cases[] = {
        {{four}, 4, true}, {{two_of_four}, 2, true}, {{one}, 1, false},
        {{older}, 0, false}, {{older_chosen}, 2, true}, {{four, plain}, 5, false}, {{plain, older}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids.front());
        // Without an answer no row is removed, and each request replaces the question before it,
        // so the cases can share one app.
        app->remove_downloads(c.ids, false);
        ASSERT_TRUE(app->delete_confirmation);
        EXPECT_EQ(app->delete_confirmation->files, c.files);
        EXPECT_EQ(app->delete_confirmation->folder, c.folder);
    }
}

TEST_F(DeleteDownloads, AnswerRemovesFilesAndKeepsTheChoices) {
    // asked_with_files is how the request came, choice the answer (none for No), and the last two
    // are the settings expected afterwards.
    struct Case {
        std::string name;
        bool asked_with_files;
        std::optional<DeleteChoice> choice;
        bool removed;
        bool files_gone;
        bool delete_files_too;
        bool confirm_delete;
    };
    // The box is remembered only when the request did not ask for the files itself: "delete with
    // files" removes them but leaves delete_files_too false. No changes nothing, neither rows nor
    // settings.
    const Case cases[] = {
        {"no", false, std::nullopt, false, false, false, true},
        {"yes with the box ticked", false, DeleteChoice{true, false}, true, true, true, true},
        {"yes with the box cleared", false, DeleteChoice{false, false}, true, false, false, true},
        {"delete with files", true, DeleteChoice{true, false}, true, true, false, true},
        {"don't show again", false, DeleteChoice{false, true}, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app = make_app();
        // Set outright, so a true value after the answer can come only from the answer.
        app->settings.delete_files_too = false;
        const std::uint64_t done = finished(c.name + ".done");
        const std::uint64_t part = partial(c.name + ".part");
        app->remove_downloads({done, part}, c.asked_with_files);
        ASSERT_TRUE(app->delete_confirmation);
        // Adding the rows may have set this; cleared here, it tells of the answer alone.
        app->list_changed = false;
        test::DeletionWatch deletions(*app);
        apply_delete_answer(*app, c.choice);
        // Read before the frames, whose save takes the change.
        const bool changed = app->list_changed;
        if (c.files_gone) {
            ASSERT_TRUE(deletions.ended_over_frames(2));
        }
        EXPECT_FALSE(app->delete_confirmation);
        EXPECT_EQ(app->find_item(done) == nullptr, c.removed);
        EXPECT_EQ(app->find_item(part) == nullptr, c.removed);
        EXPECT_EQ(changed, c.removed);
        const auto dest = folder.path() / (c.name + ".done");
        const auto partial_dest = folder.path() / (c.name + ".part");
        EXPECT_EQ(std::filesystem::exists(dest), !c.files_gone);
        EXPECT_EQ(std::filesystem::exists(engine::part_path(partial_dest)), !c.files_gone);
        EXPECT_EQ(std::filesystem::exists(engine::state_path(partial_dest)), !c.files_gone);
        EXPECT_EQ(app->settings.delete_files_too, c.delete_files_too);
        EXPECT_EQ(app->settings.confirm_delete, c.confirm_delete);
    }
    // The last case removed its rows, so the list is empty here. next.bin gets a question and
    // stays, as nothing answers it; after.bin goes at once with the question off. That leaves 1
    // row, where a second question would leave 2.
    app->settings.confirm_delete = true;
    app->remove_downloads({finished("next.bin")}, false);
    app->settings.confirm_delete = false;
    app->remove_downloads({finished("after.bin")}, false);
    EXPECT_EQ(app->items.size(), 1U) << "with the question off the next delete is not asked";
}

// The unfinished row between the two finished ones has to be passed over without upsetting their
// order.
TEST_F(DeleteDownloads, DeleteCompletedAsksAboutTheFinishedRowsInListOrder) {
    const std::uint64_t first = finished("a.bin");
    partial("b.bin");
    const std::uint64_t last = finished("c.bin");
    app->delete_completed();
    ASSERT_TRUE(app->delete_confirmation);
    EXPECT_EQ(app->delete_confirmation->ids, (std::vector<std::uint64_t>{first, last}));
    EXPECT_FALSE(app->delete_confirmation->delete_files);
}

TEST_F(DeleteDownloads, SelectionMovesToTheRowThatTookTheRemovedPlace) {
    struct Case {
        std::vector<std::size_t> removed;  // places in the list
        std::optional<std::size_t> selected;
    };
    // Places count in the list before the removal. With {1, 2} gone, old row 3 stands at place 1,
    // where the first removed row was. With {3, 4} gone, place 3 is past the end, so the selection
    // falls back to row 2.
    const Case cases[] = {
        {{1, 2}, 3},     // the next row moved up
        {{3, 4}, 2},     // removed at the end: the last row
        {{0, 1, 2, 3, 4}, std::nullopt},
    };
    for (const auto& c : cases) {
        app = make_app();
        std::vector<std::uint64_t> ids;
        for (int n = 0; n < 5; ++n) ids.push_back(finished("row" + std::to_string(n)));
        std::vector<std::uint64_t> gone;
        for (const std::size_t place : c.removed) gone.push_back(ids[place]);
        selection::select_ids(app->selection, gone);
        app->remove_downloads_now(gone, false);
        if (c.selected) {
            EXPECT_EQ(app->selection.selected, std::vector<std::uint64_t>{ids[*c.selected]});
            // The focus has to move too, or it would name a row that is no longer in the list.
            EXPECT_EQ(app->selection.focus, ids[*c.selected]);
        } else {
            EXPECT_TRUE(app->selection.selected.empty());
        }
    }
    // A selection left standing is not touched.
    app = make_app();
    // `other` moves up into the place of `gone`. It must not join the selection, because `kept` is
    // still selected.
    const std::uint64_t kept = finished("kept"), gone = finished("gone"), other = finished("other");
    selection::select_ids(app->selection, std::vector<std::uint64_t>{kept, gone});
    app->remove_downloads_now({gone}, false);
    EXPECT_EQ(app->selection.selected, std::vector<std::uint64_t>{kept});
    EXPECT_NE(app->find_item(other), nullptr);
}

TEST_F(DeleteDownloads, DeleteQueueKeepsBuiltInQueuesAndTheShownQueue) {
    while (app->queues.size() < 6) app->queues.push_back(model::Queue::create("q" + std::to_string(app->queues.size()), false));
    // Kept by name, since the queue's index shifts when one before it goes.
    const std::string shown = app->queues[5].name;
    // 0 and 1 are the built-in queues and 9 is past the end of the six; a yes for any of them
    // removes nothing.
    for (const std::uint64_t index : {0U, 1U, 9U}) {
        app->delete_queue_question = Confirmation{index, "", "Delete queue"};
        apply_delete_queue_answer(*app, DialogAnswer::chosen);
        EXPECT_EQ(app->queues.size(), 6U) << index;
    }
    // The view holds an index. When queue 3 goes, the shown queue slides from 5 to 4, and the view
    // has to follow or it would point past the five queues left.
    app->view = model::View::of_queue(5);
    app->delete_queue_question = Confirmation{3, "", "Delete queue"};
    apply_delete_queue_answer(*app, DialogAnswer::closed);
    EXPECT_EQ(app->queues.size(), 6U) << "No keeps the queue";
    app->delete_queue_question = Confirmation{3, "", "Delete queue"};
    apply_delete_queue_answer(*app, DialogAnswer::chosen);
    EXPECT_FALSE(app->delete_queue_question);
    ASSERT_EQ(app->queues.size(), 5U);
    EXPECT_EQ(app->view, model::View::of_queue(4));
    EXPECT_EQ(app->queues[4].name, shown);
    // Now the shown queue itself is deleted, so no index is left to follow and the view falls back
    // to its default.
    app->delete_queue_question = Confirmation{4, "", "Delete queue"};
    apply_delete_queue_answer(*app, DialogAnswer::chosen);
    EXPECT_EQ(app->view, model::View{}) << "the shown queue went";
}

}  // namespace
}  // namespace harvel::app

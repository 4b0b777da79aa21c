// Moving and renaming downloads through the App, on real files: what may
// move, the pickers asked for and their answers, a finished file moved in
// the background (across to a tmpfs too) and its failure, and the rename
// a download carried to its end, with the rules that keep a name.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "app/core/app.h"
#include "app/moves/rename_blocker.h"
#include "app/tests/app_rig.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using harvel::testing::read_file;
using harvel::testing::write_file;
using test::log_has;

// Drives the App's moves and renames on real files, with the pickers replaced by a recorder, so a
// test reads what was asked and then hands in the answer itself. A test adds rows, calls the App's
// move or rename method, and then either checks the row at once, when nothing on the disk has to
// move, or ticks the App until its lists of pending moves and renames are empty. The outcome is
// read from the row, from the files and from the App's one message.
const std::string refused_text =
    "Only a finished download, or one not started yet, can be moved. Stop it and finish it first.";

// Keeps the picker requests in the order they came and opens nothing, so the answer has to come
// from the test through move_picked or move_many_picked. Repaint requests are dropped because the
// tests tick the App by hand.
class Pickers final : public FrameContext {
public:
    void request_repaint_after(std::chrono::milliseconds) override {}
    void request_picker(PickerRequest request) override { asked.push_back(std::move(request)); }
    std::vector<PickerRequest> asked;
};

class MovesTest : public test::AppRig {
protected:
    // The App shares the recorder with the fixture, which is why a test can read `asked` while the
    // App still uses it.
    std::unique_ptr<App> moves_app() { return make_app({}, system_clock(), true, pickers); }
    // Makes a row look finished without a transfer: the bytes are written at its dest, and
    // `downloaded` is set to their count so that row and disk agree. Most callers keep only the id
    // and look the row up again after the move.
    model::Item& finished(App& app, const std::string& name, const std::string& bytes = "finished") {
        model::Item& row = add_row(app, "/file.bin", name);
        write_file(row.dest, bytes);
        row.status = model::Status::Complete;
        row.downloaded = bytes.size();
        return row;
    }
    // Ticks until the App has no move or rename left.
    static void tick_until_moved(App& app) {
        // A move that never ends drops out of the loop after 30 seconds and fails the checks that
        // follow, instead of hanging the test run.
        const auto give_up = std::chrono::steady_clock::now() + 30s;
        // The body runs before the lists are looked at, so there is at least one tick even when
        // nothing is pending yet. The short sleep leaves the background thread time to finish
        // between ticks.
        do {
            app.run_command();
            std::this_thread::sleep_for(5ms);
        } while ((!app.moves.moves.empty() || !app.moves.renames.empty() || !app.moves.torrent_renames.empty()) &&
                 std::chrono::steady_clock::now() < give_up);
    }
    std::shared_ptr<Pickers> pickers = std::make_shared<Pickers>();
};

TEST_F(MovesTest, OnlyFinishedOrUntouchedDownloadsMove) {
    auto app = moves_app();
    const std::uint64_t fresh_id = add_row(*app, "/file.bin", "fresh.bin").id;
    model::Item& half = add_row(*app, "/file.bin", "half.bin");
    // Stopped with 10 bytes on record is neither finished nor untouched, which is the state the
    // move has to refuse.
    half.status = model::Status::Stopped;
    half.downloaded = 10;
    const std::uint64_t half_id = half.id;

    app->move_rename(half_id);
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->title, "Move/Rename");
    EXPECT_EQ(app->message->text, refused_text);
    // The refusal comes before the picker, so the user isn't asked for a place that could not be
    // used.
    EXPECT_TRUE(pickers->asked.empty());

    app->move_rename(fresh_id);
    ASSERT_EQ(pickers->asked.size(), 1U);
    EXPECT_EQ(pickers->asked[0].id, "app-move-rename");
    EXPECT_EQ(pickers->asked[0].start_folder, folder.path());
    EXPECT_EQ(pickers->asked[0].proposed_name, "fresh.bin");
    const fs::path chosen = folder.path() / "elsewhere" / "renamed.bin";
    app->move_picked(chosen);
    const model::Item* moved = app->find_item(fresh_id);
    EXPECT_EQ(moved->dest, chosen);
    EXPECT_EQ(moved->file_name, "renamed.bin");
    // An untouched download has no bytes to carry, so the row takes its new dest and file name
    // inside move_picked itself: no job is queued, and no line about moving is logged.
    EXPECT_TRUE(app->moves.moves.empty());
    EXPECT_FALSE(log_has(*moved, "Moving the file..."));
}

TEST_F(MovesTest, ASeveralDownloadMoveSkipsWhatCannotOrNeedNotMove) {
    auto app = moves_app();
    const fs::path target = folder.path() / "target";
    fs::create_directories(target);
    fs::create_directories(folder.path() / "a");
    fs::create_directories(folder.path() / "b");
    // Two rows with one file name in different folders, so that they clash once both are sent to
    // the same target.
    const std::uint64_t same_a = add_row(*app, "/file.bin", "a/same.bin").id;
    const std::uint64_t same_b = add_row(*app, "/file.bin", "b/same.bin").id;
    const std::uint64_t there = add_row(*app, "/file.bin", "target/there.bin").id;
    model::Item& half = add_row(*app, "/file.bin", "half.bin");
    // The 10 bytes alone make this row unfit to move.
    half.downloaded = 10;
    const std::uint64_t half_id = half.id;

    app->move_many({half_id, same_a, same_b, there});
    ASSERT_EQ(pickers->asked.size(), 1U);
    EXPECT_EQ(pickers->asked[0].id, "app-move-many");
    // The half download comes first in the list but can't move, so the picker opens in the folder
    // of the first row that can, which is "a".
    EXPECT_EQ(pickers->asked[0].start_folder, folder.path() / "a");
    app->move_many_picked(target);
    // The rows are placed in order: the first takes same.bin, the second finds that name taken and
    // becomes "same (1).bin". The row already in the target keeps its name and doesn't turn into
    // "there (1).bin" by clashing with itself.
    EXPECT_EQ(app->find_item(same_a)->dest, target / "same.bin");
    EXPECT_EQ(app->find_item(same_b)->dest, target / "same (1).bin");
    EXPECT_EQ(app->find_item(there)->dest, target / "there.bin");
    EXPECT_EQ(app->find_item(half_id)->dest, folder.path() / "half.bin");
    // One refused row doesn't hold back the others, but the user is still told about it.
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->text, refused_text);
}

TEST_F(MovesTest, AFinishedFileMovesInTheBackgroundAndAFailureIsTold) {
    // On Linux /dev/shm is normally a tmpfs, so a move from the disk to it can't be a plain
    // rename. mkdtemp writes the real name over the X's, which is why the string is mutable and is
    // read only afterwards.
    std::string pattern = "/dev/shm/harvel-moves-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path shm(pattern);
    auto app = moves_app();
    const std::uint64_t across = finished(*app, "across.bin", "bytes across").id;
    const std::uint64_t blocked = finished(*app, "blocked.bin").id;
    // Takes the target's name before the move starts, so this move must fail and leave these bytes
    // alone.
    write_file(shm / "blocked.bin", "kept");

    app->move_download(across, shm / "across.bin");
    app->move_download(blocked, shm / "blocked.bin");
    // Checked before the first tick: the line is logged when the move is started, not when it
    // ends.
    EXPECT_TRUE(log_has(*app->find_item(across), "Moving the file..."));
    tick_until_moved(*app);

    const model::Item* moved = app->find_item(across);
    EXPECT_EQ(moved->dest, shm / "across.bin");
    EXPECT_EQ(read_file(shm / "across.bin"), "bytes across");
    EXPECT_FALSE(fs::exists(folder.path() / "across.bin"));

    const model::Item* stayed = app->find_item(blocked);
    // After a failure the row still points at the old place, where its file still is.
    EXPECT_EQ(stayed->dest, folder.path() / "blocked.bin");
    EXPECT_TRUE(log_has(*stayed, "The file could not be moved"));
    EXPECT_EQ(read_file(shm / "blocked.bin"), "kept");
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->title, "Move/Rename");
    // The reason given by the file move is appended to the App's own sentence; 17 is EEXIST on
    // Linux.
    EXPECT_EQ(app->message->text, "The file could not be moved: File exists (os error 17)");
    // This folder lies outside the fixture's own folder, so the test removes it itself.
    fs::remove_all(shm);
}

TEST_F(MovesTest, APathThatIsNotUtf8IsRefusedAsTheAddsRefuseIt) {
    auto app = moves_app();
    const std::uint64_t fresh = add_row(*app, "/file.bin", "fresh.bin").id;
    const std::uint64_t done = finished(*app, "done.bin").id;
    // The byte E9 opens a three-byte sequence in UTF-8, and nothing follows it here, so the name
    // isn't valid text. Linux accepts such a name all the same, so the folder can really exist and
    // be picked.
    const fs::path bad_folder = folder.path() / "caf\xe9";
    fs::create_directories(bad_folder);
    app->move_download(fresh, folder.path() / "caf\xe9.bin");
    app->move_many_picked(bad_folder);
    // Fills the waiting list directly, in place of move_many and its picker, so that the next
    // answer has a finished row to refuse.
    app->moves.many = {done};
    app->move_many_picked(bad_folder);
    EXPECT_EQ(app->find_item(fresh)->dest, folder.path() / "fresh.bin");
    EXPECT_EQ(app->find_item(done)->dest, folder.path() / "done.bin");
    // The path is refused before a job is queued, so the finished file is never touched.
    EXPECT_TRUE(app->moves.moves.empty());
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->title, "Move/Rename");
    EXPECT_EQ(app->message->text,
              "The chosen name or folder is not valid UTF-8 text, which the download list can't keep. Choose another.");
}

TEST_F(MovesTest, AMoveWhoseThreadCannotStartIsAnsweredWithWhy) {
    auto app = moves_app();
    const std::uint64_t id = finished(*app, "stays.bin").id;
    auto slot = ResultSlot<MoveResult>::make_empty();
    // A thread starter that always fails, as a system out of threads would.
    const launch::ThreadStart no_thread = [](const std::string&, launch::Job) -> std::expected<void, std::string> {
        return std::unexpected(std::string("Resource temporarily unavailable"));
    };
    // The job never runs; if it did, its path would turn up as the row's dest. The slot must still
    // receive an error, or the pending move below would stay in the list until the tick loop gives
    // up.
    run_file_job("move", [] -> MoveResult { return fs::path("/never/here"); }, slot, no_thread);
    app->moves.moves.push_back({slot, id});
    tick_until_moved(*app);
    EXPECT_TRUE(app->moves.moves.empty());
    EXPECT_EQ(app->find_item(id)->dest, folder.path() / "stays.bin");
    ASSERT_TRUE(app->message);
    EXPECT_EQ(app->message->text, "The file could not be moved: no thread to run it on: Resource temporarily unavailable");
}

TEST_F(MovesTest, AFinishedDownloadTakesTheNameItWaitedFor) {
    auto app = moves_app();
    const std::uint64_t id = add_row(*app, "/file.bin", "file.bin").id;
    // The name has no extension on purpose: the finished file keeps its own, so "wanted" becomes
    // "wanted.bin".
    app->find_item(id)->rename_on_complete = "wanted";
    app->start_download(id, false);
    // The download has to end first. Ticking for moves alone could find the lists still empty and
    // return before the rename was queued.
    tick_until_idle(*app, id);
    tick_until_moved(*app);
    const model::Item* row = app->find_item(id);
    ASSERT_EQ(row->status, model::Status::Complete);
    EXPECT_EQ(row->dest, folder.path() / "wanted.bin");
    EXPECT_EQ(row->file_name, "wanted.bin");
    // The waiting name is cleared once it has been used.
    EXPECT_FALSE(row->rename_on_complete);
    EXPECT_EQ(test::file_sha256(row->dest), engine::test::source_sha256());
}

TEST_F(MovesTest, AFinishedTorrentsFolderTakesTheNameItWaitedForThroughTheTorrentController) {
    auto app = moves_app();
    app->settings.torrent_keep_sharing = false;  // nothing to put back: no session is needed
    model::Item& row = finished(*app, "pack");
    // finished() left a plain file at dest, and a folder of the same name can't be created until
    // it is gone.
    fs::remove(row.dest);
    fs::create_directories(row.dest);
    write_file(row.dest / "inside.bin", "part of the torrent");
    row.torrent = model::TorrentSpec{};
    row.torrent->hash = std::string(40, 'a');
    // The torrent's folder is the parent, while dest is the torrent's own folder inside it; the
    // rename changes only that last part.
    row.torrent->folder = folder.path();
    row.rename_on_complete = "Renamed";
    const std::uint64_t id = row.id;
    EXPECT_TRUE(app->apply_deferred_rename(id));
    // The accepted rename ends during the ticks, so the row is looked up again only after them.
    tick_until_moved(*app);
    const model::Item* renamed = app->find_item(id);
    EXPECT_EQ(renamed->dest, folder.path() / "Renamed");
    EXPECT_FALSE(renamed->rename_on_complete);
    EXPECT_TRUE(fs::exists(folder.path() / "Renamed" / "inside.bin"));
    EXPECT_FALSE(fs::exists(folder.path() / "pack"));
}

TEST_F(MovesTest, ARenameTheRulesRefuseLeavesTheNameAndSaysWhy) {
    auto app = moves_app();
    app->downloads_folder = folder.path();
    model::Item& gallery = finished(*app, "album");
    fs::remove(gallery.dest);
    // The gallery's dest becomes the downloads folder itself. Renaming it would carry off
    // everything else kept there, which is what the rule prevents.
    gallery.dest = folder.path();
    gallery.gallery = model::GallerySpec{};
    gallery.rename_on_complete = "other";
    const std::uint64_t id = gallery.id;
    EXPECT_FALSE(app->apply_deferred_rename(id));
    const model::Item* row = app->find_item(id);
    // A refused name is dropped as well, so it doesn't keep waiting on the row.
    EXPECT_FALSE(row->rename_on_complete);
    EXPECT_TRUE(log_has(*row, std::string(folder_is_shared)));
    EXPECT_EQ(row->dest, folder.path());
}

}  // namespace
}  // namespace harvel::app

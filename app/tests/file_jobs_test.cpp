// The blocking pool's small file jobs on real files: a download's files
// deleted (and the App going on while that waits), the free space under a
// destination not made yet (and the cache a window reads it from), and the
// marks on a finished torrent's files.

#include "app/tasks/file_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "app/answers/free_space_cache.h"
#include "app/core/origin_mark.h"
#include "app/tests/app_rig.h"
#include "app/tests/deletion_watch.h"
#include "engine/async/runtime.h"
#include "engine/state/sidecar_paths.h"
#include "model/notices/notice_list.h"
#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "torrent/tests/ops_rig.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Parent folders are made first because a file stream creates a file but no folders. The stream is
// a temporary, so it is closed and its bytes are written out before the next statement runs.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(DeleteDownloadFiles, TakesTheLeftoversQuietlyAndTheFileOnlyWhenAsked) {
    struct Case {
        std::string name;
        bool with_file;
        bool started;     // the sidecar and part file are there
        bool folder;      // a folder with a file in it stands where the file should be
        bool file_stays;
        bool notice;
    };
    // The second row keeps the finished file and loses the leftovers. In the third nothing is on
    // disk, and a missing file counts as deleted, with no notice. In the last the leftovers go,
    // but the folder stays and is reported.
    const Case cases[] = {
        {"with the file", true, true, false, false, false},
        {"without the file", false, true, false, true, false},
        {"never started", true, false, false, false, false},
        {"a folder in the way", true, true, true, true, true},
    };
    // block_on returns when the job has ended, so the checks after it see the final state of the
    // disk.
    engine::Runtime runtime(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::TempFolder folder;
        const fs::path dest = folder.path() / "file.bin";
        if (c.folder) {
            // The folder is given content because an empty one can be removed as easily as a file,
            // and then there would be no failure to report.
            write(dest / "inside.txt", "kept");
        } else if (c.started) {
            write(dest, "done");
        }
        if (c.started) {
            write(engine::part_path(dest), "part");
            write(engine::state_path(dest), "{}");
        }
        (void)model::take_notices();
        int wakes = 0;
        // The callback counts wakes by reference; the count is read once the job is over.
        runtime.block_on(delete_download_files_job({dest, "file.bin", c.with_file}, [&] { ++wakes; }));
        EXPECT_FALSE(fs::exists(engine::part_path(dest)));
        EXPECT_FALSE(fs::exists(engine::state_path(dest)));
        // True for a folder as well as a file, so the last row expects something to be left at
        // this path.
        EXPECT_EQ(fs::exists(dest), c.file_stays);
        const auto notices = model::take_notices();
        if (c.notice) {
            // Stops the test here if the count is wrong, since the next lines index the first
            // notice.
            ASSERT_EQ(notices.size(), 1U);
            EXPECT_EQ(notices[0].kind, "Delete");
            // A left-to-right name in English needs no isolates around it.
            EXPECT_TRUE(notices[0].message.starts_with("file.bin could not be deleted from the disk: "))
                << notices[0].message;
            // One wake goes with the notice, so that it gets shown; a quiet deletion has nothing
            // to show and wakes nobody.
            EXPECT_EQ(wakes, 1);
        } else {
            EXPECT_TRUE(notices.empty());
            EXPECT_EQ(wakes, 0);
        }
    }
}

using RemoveWithFiles = test::AppRig;

TEST_F(RemoveWithFiles, TheFrameGoesOnWhileTheDiskWorkWaits) {
    auto app = make_app();
    const std::uint64_t id = add_row(*app, "/file.bin", "done.bin").id;
    app->start_download(id, false);
    tick_until_idle(*app, id);
    // A copy, not a reference: the row is gone after remove_download, while the path is needed to
    // the end.
    const fs::path dest = app->find_item(id)->dest;
    ASSERT_EQ(app->find_item(id)->status, model::Status::Complete);
    // Put there by hand so that the job has a leftover to delete beside the finished file.
    write(engine::part_path(dest), "left");

    // Holds the deletion jobs back until release. It has to exist before remove_download, or the
    // job could finish before the checks in between.
    test::DeletionWatch deletions(*app, true);
    app->remove_download(id, true);
    EXPECT_EQ(app->find_item(id), nullptr) << "the row leaves at once";
    ASSERT_TRUE(deletions.waiting_over_frames(1));
    app->run_command();  // a whole frame, the job still held
    EXPECT_TRUE(fs::exists(dest));
    EXPECT_TRUE(fs::exists(engine::part_path(dest)));

    deletions.release();
    // Waits for the job's end; looking at the disk straight after release would race with the
    // deletion.
    ASSERT_TRUE(deletions.ended(1));
    EXPECT_FALSE(fs::exists(dest));
    EXPECT_FALSE(fs::exists(engine::part_path(dest)));
}

// Reads the mark from the extended attribute with an outside tool, independent of the code under
// test. A non-zero exit, as for a file without the attribute, gives nullopt; a tool that can't be
// run also fails the test.
std::optional<std::string> origin_of(const fs::path& file) {
    auto read = testing::program_output(
        {"getfattr", "--absolute-names", "--only-values", "-n", "user.xdg.origin.url", file.string()});
    EXPECT_TRUE(read) << read.error();
    if (!read || read->exit_code != 0) return std::nullopt;
    return read->output;
}

class MarkTorrentFiles : public ::testing::Test {
protected:
    // The switch is shared by the whole process and the last round leaves it off. TearDown also
    // runs after a failed ASSERT, so later tests find it on again.
    void TearDown() override { set_mark_downloads(true); }
};

TEST_F(MarkTorrentFiles, OnlyKeptFilesInsideTheFolderAreMarked) {
    for (const bool marking : {true, false}) {
        SCOPED_TRACE(marking);
        set_mark_downloads(marking);
        torrent::ops_rig::OpsRig rig;
        ASSERT_TRUE(rig.session());
        // Four files, part0.bin to part3.bin; indexes 0, 1 and 2 are chosen below.
        const torrent::ops_rig::OnDisk disk({40000, 30000, 20000, 10000});
        // The last file is left out.
        auto key = rig.run(torrent::add_torrent_to_session(
            rig.session(), {disk.metainfo, disk.folder.path(), std::vector<std::size_t>{0, 1, 2}, {}, false}));
        ASSERT_TRUE(key);
        // The files are swapped about once the torrent is done, so the download itself can't put
        // them back.
        ASSERT_TRUE(rig.finishes(*key));
        const fs::path root = disk.folder.path() / "disk.bin";
        const testing::TempFolder outside;
        write(outside.path() / "elsewhere.bin", "not the torrent's");
        fs::remove(root / "part1.bin");
        // Marking part1.bin by its path would follow the link and mark a file outside the
        // torrent's folder.
        fs::create_symlink(outside.path() / "elsewhere.bin", root / "part1.bin");
        fs::remove(root / "part2.bin");
        // Written by hand so that the missing mark on it is due to the selection and not to the
        // file being absent.
        write(root / "part3.bin", "left out, yet on disk");

        rig.run(mark_torrent_files_job(rig.session(), *key, root));
        EXPECT_EQ(origin_of(root / "part0.bin"), marking ? std::optional<std::string>("about:internet") : std::nullopt);
        // The link's target is examined, as that is where a mark set through the link would end
        // up.
        EXPECT_EQ(origin_of(outside.path() / "elsewhere.bin"), std::nullopt) << "a link leading outside";
        EXPECT_EQ(origin_of(root / "part3.bin"), std::nullopt) << "a skipped file";
        EXPECT_FALSE(fs::exists(root / "part2.bin"));
    }
}

}  // namespace
}  // namespace harvel::app

namespace harvel::app {
namespace {

// The Add torrent window reads one folder, then another the user chose:
// the new folder's room is measured at once, and the old one's never shows
// as the new one's.
TEST(FreeSpaceCacheReads, AnotherFolderIsMeasuredAtOnceAndNeverReadsTheOldValue) {
    engine::Runtime runtime(1);
    // Atomic because the measuring runs on the pool's thread while the test reads the count.
    // Declared before the cache, as is the runtime, so both outlive it.
    std::atomic<int> measured{0};
    engine::DiskQuery how;
    // No disk is asked. 1000 for /a and 2000 for anything else make the value show which folder
    // was measured.
    how.query = [](const fs::path& folder) -> std::optional<engine::DiskSpaceInfo> {
        return engine::DiskSpaceInfo{"ext4", folder == "/a" ? 1000U : 2000U};
    };
    FreeSpaceCache cache(runtime.executor(), how, [&measured] { ++measured; });
    // The reads share one moment, so no value grows old between them and the second measuring is
    // due to the changed folder alone.
    const auto now = std::chrono::steady_clock::now();
    // Waits until the given number of measurings have ended, at most 30 s, and then reads.
    const auto value_after = [&](const fs::path& folder, int measures) {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (measured.load() < measures && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
        return cache.read(now, folder);
    };
    EXPECT_EQ(cache.read(now, "/a"), std::nullopt) << "nothing measured yet";
    EXPECT_EQ(value_after("/a", 1), std::optional<std::uint64_t>(1000));
    // 1000 is already known for /a at this point. This read returns nothing rather than that
    // value, and starts the second measuring, which the next line waits for.
    EXPECT_EQ(cache.read(now, "/b"), std::nullopt) << "the other folder's room is not this one's";
    EXPECT_EQ(value_after("/b", 2), std::optional<std::uint64_t>(2000));
}

}  // namespace
}  // namespace harvel::app

// Where a dragged-out file went: the follow-up's decision as a table over
// scripted change lists and times, and the inotify watch over real
// folders (a rename between two watched folders is one rename, a move out
// of them a delete, a new file a create).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dragout/drag_changes.h"
#include "platform/dragout/drag_flags.h"
#include "platform/dragout/drag_watch.h"
#include "testing/temp_folder.h"

namespace harvel::platform::dragout {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The table hands over the file's existence as a value, so neither path has to exist on the
// machine.
const fs::path dragged = "/home/u/Downloads/report.pdf";
const fs::path data_home = "/home/u/.local/share";

// One look of the follow-up: the changes seen so far, whether the file is
// still there, and how long after the drop.
struct Look {
    // A row's later look repeats the earlier changes, as the watch's own list would still hold
    // them.
    std::vector<FolderChange> changes;
    bool file_exists = true;
    Clock::duration after{};
};

// An empty answer means that the follow-up is still waiting after the last look, while
// NothingToReport is an answer in its own right.
struct Case {
    std::string name;
    DropEffect effect;
    std::vector<Look> looks;                  // in order; the last one must answer
    std::optional<FollowAnswer> answer;       // the last look's answer
};

TEST(drag_out_follow, answers_from_the_changes_the_effect_and_the_time) {
    // Time is scripted from this fixed start, so limits of up to 1800 s are tested without
    // waiting.
    const Clock::time_point start{};
    // The 3 s run from the first look that misses the file, not from the drop: missing at 250 ms,
    // it is gone for 2.75 s at 3 s, too short, and for exactly 3 s at 3250 ms, enough. In the row
    // where it comes back, the count starts again at 3 s, so at 5 s only 2 s have passed. Two
    // possible new places give no answer rather than a guess, and a copy or link answers at once,
    // whatever changes are listed.
    const std::vector<Case> cases{
        {"a rename of the file is its new place", DropEffect::move,
         {{{Created{"/home/u/Desktop/other.txt"}, Renamed{dragged, "/home/u/Desktop/report.pdf"}}, false, 250ms}},
         MovedTo{"/home/u/Desktop/report.pdf"}},
        {"a rename of another file says nothing yet", DropEffect::other,
         {{{Renamed{"/home/u/Downloads/a.pdf", "/home/u/Desktop/a.pdf"}}, true, 250ms}}, std::nullopt},
        {"a delete and one create of the same name elsewhere", DropEffect::other,
         {{{Deleted{dragged}}, false, 250ms},
          {{Deleted{dragged}, Created{"/media/usb/report.pdf"}}, false, 500ms}},
         MovedTo{"/media/usb/report.pdf"}},
        {"a create of the name without a delete is a copy", DropEffect::other,
         {{{Created{"/home/u/Desktop/report.pdf"}}, true, 250ms}}, std::nullopt},
        {"names differing in case are other files", DropEffect::other,
         {{{Deleted{dragged}, Created{"/home/u/Desktop/Report.pdf"}}, false, 250ms}}, std::nullopt},
        {"two creates of different paths wait, even past 3 s gone", DropEffect::other,
         {{{Deleted{dragged}, Created{"/a/report.pdf"}, Created{"/b/report.pdf"}}, false, 250ms},
          {{Deleted{dragged}, Created{"/a/report.pdf"}, Created{"/b/report.pdf"}}, false, 5s}},
         std::nullopt},
        {"into the desktop's Trash is gone to an unknown place", DropEffect::move,
         {{{Renamed{dragged, data_home / "Trash/files/report.pdf"}}, false, 250ms}}, GoneUnknown{}},
        {"into a disk's own Trash too", DropEffect::other,
         {{{Deleted{dragged}, Created{"/media/usb/.Trash-1000/files/report.pdf"}}, false, 250ms}}, GoneUnknown{}},
        {"gone for 3 s without a word", DropEffect::move,
         {{{}, false, 250ms}, {{}, false, 3s}, {{}, false, 3250ms}}, GoneUnknown{}},
        {"back again before 3 s starts the count anew", DropEffect::move,
         {{{}, false, 250ms}, {{}, true, 2s}, {{}, false, 3s}, {{}, false, 5s}}, std::nullopt},
        {"nothing seen for 60 s", DropEffect::other, {{{}, true, 59s}, {{}, true, 60s}}, NothingToReport{}},
        {"a reported move looks for 1800 s", DropEffect::move,
         {{{}, true, 60s}, {{}, true, 1799s}, {{}, true, 1800s}}, NothingToReport{}},
        {"a copy has nothing to report at once", DropEffect::copy,
         {{{Renamed{dragged, "/x/report.pdf"}}, false, 0s}}, NothingToReport{}},
        {"so has a link", DropEffect::link, {{{}, true, 0s}}, NothingToReport{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One state serves all looks of a row: how long the file has been gone can't be told from
        // a single look, so gone_since has to last from one to the next.
        FollowState state{.dragged = dragged, .effect = c.effect, .started = start, .gone_since = {}};
        std::optional<FollowAnswer> answer;
        for (std::size_t i = 0; i < c.looks.size(); ++i) {
            const Look& look = c.looks[i];
            answer = follow_step(state, look.changes, {.now = start + look.after, .file_exists = look.file_exists},
                                 data_home);
            // Silence before the last look is what pins the limits: 59 s and 1799 s must say
            // nothing, 60 s and 1800 s must answer.
            if (i + 1 < c.looks.size()) {
                ASSERT_FALSE(answer) << "look " << i << " answered early";
            }
        }
        EXPECT_EQ(answer, c.answer);
    }
}

// This judges a single change. A rename gives nothing here even when it starts at the dragged
// file; the first row of the table above shows that follow_step answers a rename all the same. A
// create at the dragged path itself is no new place.
TEST(drag_out_follow, only_a_create_elsewhere_of_the_same_name_matches) {
    EXPECT_EQ(moved_file_match(Created{"/x/report.pdf"}, dragged), fs::path("/x/report.pdf"));
    EXPECT_FALSE(moved_file_match(Created{dragged}, dragged));
    EXPECT_FALSE(moved_file_match(Deleted{"/x/report.pdf"}, dragged));
    EXPECT_FALSE(moved_file_match(Renamed{dragged, "/x/report.pdf"}, dragged));
}

// Gives each test three real folders in a temporary one. The tests open their watch on some of
// them and leave `elsewhere` out, so that it plays the rest of the disk.
class drag_watch : public ::testing::Test {
protected:
    void SetUp() override {
        // The folders and the file are made before a test opens its watch, so their own creation
        // is not among the changes it sees.
        for (const fs::path& folder : {downloads, desktop, elsewhere}) fs::create_directories(folder);
        testing::write_file(downloads / "report.pdf", "pdf");
    }
    // Collects until `count` changes came, with a generous deadline.
    const std::vector<FolderChange>& wait_for(DragWatch& watch, std::size_t count) {
        // Stops as soon as enough changes are in. After the deadline it returns what came, so the
        // caller's comparison fails with the list instead of hanging.
        const auto deadline = Clock::now() + 10s;
        while (watch.changes().size() < count && Clock::now() < deadline) watch.collect(100ms);
        // The caller gets the watch's own list, which is good only while the watch lives.
        return watch.changes();
    }

    // Has to stay first: members are initialised in the order of declaration, and the three paths
    // below are built from it.
    testing::TempFolder folder;
    fs::path downloads = folder.path() / "Downloads";
    fs::path desktop = folder.path() / "Desktop";
    fs::path elsewhere = folder.path() / "elsewhere";
};

// Four steps touch the watched folders or their neighbour, and a fifth leaves them, but three
// changes are expected, in the order they happened. inotify tells a rename as two halves; with
// both folders watched they join into one Renamed, while the move to `elsewhere` has only its
// first half and becomes Deleted. Writing new.txt counts once, as Created.
TEST_F(drag_watch, sees_renames_deletes_and_creates_in_its_folders_only) {
    auto watch = DragWatch::open({downloads, desktop});
    ASSERT_TRUE(watch) << watch.error();
    fs::rename(downloads / "report.pdf", desktop / "report.pdf");
    testing::write_file(desktop / "new.txt", "new");
    testing::write_file(elsewhere / "unseen.txt", "unseen");
    fs::rename(desktop / "report.pdf", elsewhere / "report.pdf");
    const auto& changes = wait_for(*watch, 3);
    const std::vector<FolderChange> expected{Renamed{downloads / "report.pdf", desktop / "report.pdf"},
                                             Created{desktop / "new.txt"}, Deleted{desktop / "report.pdf"}};
    EXPECT_EQ(changes, expected);
}

// Only the arriving half of this rename is seen, so it looks like a new file. The missing folder
// is passed over while another can be watched; alone, it makes open fail.
TEST_F(drag_watch, a_move_in_from_outside_is_a_create_and_no_folder_is_no_watch) {
    auto watch = DragWatch::open({desktop, folder.path() / "missing"});
    ASSERT_TRUE(watch) << "one folder that can be watched is enough";
    testing::write_file(elsewhere / "in.txt", "in");
    fs::rename(elsewhere / "in.txt", desktop / "in.txt");
    EXPECT_EQ(wait_for(*watch, 1), std::vector<FolderChange>{Created{desktop / "in.txt"}});
    EXPECT_FALSE(DragWatch::open({folder.path() / "missing"}));
}

TEST_F(drag_watch, watches_each_folder_once) {
    const auto folders = folders_to_watch(downloads / "report.pdf");
    // Asserted because front() on an empty list is undefined.
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), downloads);
    // Compares each pair once. Beyond the first entry the test fixes no folder, only that none
    // comes twice.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        for (std::size_t j = i + 1; j < folders.size(); ++j) EXPECT_NE(folders[i], folders[j]);
    }
}

// The claim belongs to no object, so it outlasts each call and would outlast the test.
TEST(drag_out_flags, one_drag_at_a_time_and_quiet_for_half_a_second_after) {
    const auto now = Clock::now();
    ASSERT_TRUE(claim_drag());
    EXPECT_FALSE(claim_drag()) << "a second drag while one runs";
    EXPECT_TRUE(drag_out_recent(now + 1h)) << "while it runs";
    // Ending the drag frees the claim and starts the quiet time: 499 ms later still counts as
    // recent, 500 ms no longer does.
    drag_ended(now);
    EXPECT_TRUE(drag_out_recent(now + 499ms));
    EXPECT_FALSE(drag_out_recent(now + 500ms));
    ASSERT_TRUE(claim_drag());
    release_claim();
    EXPECT_TRUE(claim_drag()) << "a claim given back is free again";
    // Leaves no claim behind for other tests in the same process.
    release_claim();
}

}  // namespace
}  // namespace harvel::platform::dragout

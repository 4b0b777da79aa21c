// The staging folder's contents moved into a destination that already
// holds files: a folder of their own or not, taken names numbered, and a
// name taken in the instant before the rename never replaced.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "extract/safe/context.h"
#include "extract/safe/move_into_place.h"
#include "extract_test_support.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::MemoryData;
using test::tree_of;

// Fills a real staging folder, moves it into a destination with move_into_place, and checks the
// resulting tree, the counts and the files reported. staged() creates the staging folder inside
// the destination and gives up ownership of it; move() passes that ownership on, keeping the old
// path and collecting the callback's files in `reported`. The third argument decides where entries
// land: 1 makes a folder named after the stem, 2 puts them straight into the destination, and 0
// depends on how many top entries there are.
class MoveIntoPlace : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(destination); }
    // The hook one test installs captures that test's locals by reference, so it has to be cleared
    // before another test renames anything.
    void TearDown() override { detail::set_before_rename({}); }
    // A staging folder in the destination holding `files` (a trailing "/"
    // makes a folder).
    StagingFolder staged(std::initializer_list<std::string> files) {
        auto staging = make_staging_folder(destination);
        EXPECT_TRUE(staging);
        ExtractContext context(*staging, test::roomy_limits, nullptr);
        for (const std::string& name : files) {
            if (name.ends_with('/')) {
                EXPECT_TRUE(context.make_folder_entry(name));
                continue;
            }
            // The bytes carry the entry's own name, so a tree shows which entry landed where even
            // after renumbering: "a (1).txt" holding "new a.txt" came from "a.txt".
            MemoryData data("new " + name);
            EXPECT_TRUE(context.write_entry({name, std::nullopt, std::nullopt}, data));
        }
        // The expected's value is moved out explicitly, because returning *staging alone would ask
        // for a copy.
        return std::move(*staging);
    }
    std::expected<Placed, ExtractError> move(StagingFolder staging, std::uint8_t subfolder,
                                             std::string_view stem = "Holiday Photos") {
        // The path has to be read before the next statement moves the folder away; afterwards
        // `staging` is a moved-from object.
        staging_path = staging.path();
        return move_into_place(std::move(staging), stem, subfolder,
                               [&](const fs::path& file) { reported.push_back(file.lexically_relative(destination)); });
    }
    testing::TempFolder folder;
    fs::path destination = folder.path() / "dest";
    fs::path staging_path;
    std::vector<fs::path> reported;
};

TEST_F(MoveIntoPlace, ASingleTopFolderMovesAsItIs) {
    // The one top entry is a folder, so 0 adds no "Holiday Photos" around it. The folder itself is
    // not counted in `files`.
    auto placed = move(staged({"album/one.jpg", "album/two.jpg"}), 0);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->folder, destination);
    EXPECT_EQ(placed->files, 2u);
    EXPECT_EQ(placed->numbered, 0u);
    // Staging happened inside the destination, so an exact match here also shows that no staging
    // folder stayed behind.
    EXPECT_EQ(tree_of(destination), (std::map<std::string, std::string>{{"album", "dir"},
                                                                        {"album/one.jpg", "new album/one.jpg"},
                                                                        {"album/two.jpg", "new album/two.jpg"}}));
    // Sorted first because the order in which the two files are reported is not what this test
    // checks.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector<fs::path>{"album/one.jpg", "album/two.jpg"}));
}

TEST_F(MoveIntoPlace, SeveralTopEntriesGetTheStemFolder) {
    testing::write_file(destination / "keep.txt", "old");
    // Two top entries, the file a.txt and the folder b, are enough for 0 to create the stem
    // folder, which keeps them apart from keep.txt.
    auto placed = move(staged({"a.txt", "b/c.txt"}), 0);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->folder, destination / "Holiday Photos");
    EXPECT_EQ(placed->files, 2u);
    EXPECT_EQ(tree_of(destination), (std::map<std::string, std::string>{{"keep.txt", "old"},
                                                                        {"Holiday Photos", "dir"},
                                                                        {"Holiday Photos/a.txt", "new a.txt"},
                                                                        {"Holiday Photos/b", "dir"},
                                                                        {"Holiday Photos/b/c.txt", "new b/c.txt"}}));
    EXPECT_FALSE(fs::exists(staging_path));
}

// The private staging folder, made the archive's own folder, takes the
// user's umask like the folders and files inside it.
TEST_F(MoveIntoPlace, TheOwnFolderTakesTheUsersUmask) {
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        // The umask belongs to the whole process. It covers both staging and moving, and is put
        // back before the first ASSERT, whose early return would otherwise leak it into later
        // tests.
        const mode_t old_mask = ::umask(mask);
        // Each mask gets its own stem ("Folder 18" for 022, printed in decimal), so a later round
        // doesn't find its name taken and get a number.
        auto placed = move(staged({"a.txt", "b/c.txt"}), 1, "Folder " + std::to_string(mask));
        ::umask(old_mask);
        ASSERT_TRUE(placed);
        struct stat own {};
        ASSERT_EQ(::stat(placed->folder.c_str(), &own), 0);
        // Masking with 07777 drops the file type bits but keeps set-id and sticky bits in the
        // comparison. The masks 022, 027 and 077 give 0755, 0750 and 0700.
        EXPECT_EQ(own.st_mode & 07777, 0777 & ~mask);
        ASSERT_EQ(::stat((placed->folder / "b").c_str(), &own), 0);
        EXPECT_EQ(own.st_mode & 07777, 0777 & ~mask);
    }
}

// 7-Zip writes names as long as the file system takes; one that is taken
// in the destination is shortened to fit its number, not refused.
TEST_F(MoveIntoPlace, ATakenNameAtTheLengthLimitIsShortenedToFitItsNumber) {
    // 251 bytes of stem and 4 of ".txt" make 255.
    const std::string longest = std::string(251, 'b') + ".txt";
    testing::write_file(destination / longest, "old");
    auto staging = make_staging_folder(destination);
    ASSERT_TRUE(staging);
    // Written straight to disk instead of through staged(), the way an outside extractor's output
    // arrives.
    testing::write_file(staging->path() / longest, "new");
    auto placed = move(std::move(*staging), 2);
    ASSERT_TRUE(placed) << test::error_text(placed.error());
    EXPECT_EQ(placed->numbered, 1u);
    // " (1)" needs 4 bytes, so the stem drops from 251 to 247: 247 + 4 + 4 is 255 again, with the
    // extension kept whole.
    EXPECT_EQ(tree_of(destination), (std::map<std::string, std::string>{
                                        {longest, "old"}, {std::string(247, 'b') + " (1).txt", "new"}}));
}

TEST_F(MoveIntoPlace, ATakenFolderNameIsNumbered) {
    fs::create_directories(destination / "Holiday Photos");
    testing::write_file(destination / "Holiday Photos" / "a.txt", "old");
    // 1 asks for an own folder even for a single file. The existing folder is not merged into, and
    // the numbered folder is what counts in `numbered`; a.txt inside keeps its name.
    auto placed = move(staged({"a.txt"}), 1);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->folder, destination / "Holiday Photos (1)");
    EXPECT_EQ(placed->numbered, 1u);
    EXPECT_EQ(testing::read_file(destination / "Holiday Photos" / "a.txt"), "old");
    EXPECT_EQ(testing::read_file(destination / "Holiday Photos (1)" / "a.txt"), "new a.txt");
    // A stem that is no safe name is made one.
    auto unsafe = move(staged({"x.txt"}), 1, "con");
    ASSERT_TRUE(unsafe);
    EXPECT_EQ(unsafe->folder, destination / "_con");
}

TEST_F(MoveIntoPlace, AnExistingFileIsNeverReplaced) {
    testing::write_file(destination / "a.txt", "old");
    fs::create_directories(destination / "b");
    auto placed = move(staged({"a.txt", "b/", "c.txt"}), 2);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->folder, destination);
    // The taken file and the taken folder each count as numbered, while `files` leaves the empty
    // folder b out: a.txt and c.txt make 2.
    EXPECT_EQ(placed->numbered, 2u);
    EXPECT_EQ(placed->files, 2u);
    EXPECT_EQ(tree_of(destination), (std::map<std::string, std::string>{{"a.txt", "old"},
                                                                        {"a (1).txt", "new a.txt"},
                                                                        {"b", "dir"},
                                                                        {"b (1)", "dir"},
                                                                        {"c.txt", "new c.txt"}}));
}

TEST_F(MoveIntoPlace, ANameTakenJustBeforeTheRenameIsLeftAlone) {
    // The hook plays another program: it creates each target the moment
    // before our rename, up to the second number.
    int taken = 0;
    detail::set_before_rename([&](int folder_fd, const std::string& name) {
        if (taken >= 2) return;
        ++taken;
        // O_EXCL makes the open fail if the name already exists, so success proves the name was
        // still free right before the rename.
        const int fd = ::openat(folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(::write(fd, "theirs", 6), 6);
        ::close(fd);
    });
    auto placed = move(staged({"report.pdf"}), 2);
    ASSERT_TRUE(placed);
    // Two names were lost to the hook before "report (2).pdf" succeeded, yet the count is 1: it
    // counts entries that got a number, not attempts.
    EXPECT_EQ(placed->numbered, 1u);
    EXPECT_EQ(tree_of(destination), (std::map<std::string, std::string>{{"report.pdf", "theirs"},
                                                                        {"report (1).pdf", "theirs"},
                                                                        {"report (2).pdf", "new report.pdf"}}));
    // The callback gets the name finally used, not the ones tried before it.
    EXPECT_EQ(reported, (std::vector<fs::path>{"report (2).pdf"}));
}

}  // namespace
}  // namespace harvel::extract

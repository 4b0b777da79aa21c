// Links and mounts planted on the way into the staging folder, and at the
// staging folder's own name: nothing is written through them, a listing of
// the folder outside is the same before and after, and the entry is left
// out "through a link".

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include "extract/safe/context.h"
#include "extract/safe/entry_path.h"
#include "extract_test_support.h"
#include "testing/tiny_disk.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::MemoryData;
using test::tree_of;

// Far more than any test here writes, so an entry is never stopped by a limit instead of a link.
constexpr ExtractLimits roomy{1ULL << 30, 100000, 64};

class PlantedLinks : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(outside / "inner");
        testing::write_file(outside / "secret.txt", "keep me");
        // Taken before a test plants anything, so that each test can compare the outside folder
        // with its untouched state.
        before = tree_of(outside);
        auto made = make_staging_folder(folder.path() / "dest");
        ASSERT_TRUE(made);
        staging.emplace(std::move(*made));
    }
    void write(ExtractContext& context, std::string_view name, std::string bytes = "attack") {
        MemoryData data(std::move(bytes));
        ASSERT_TRUE(context.write_entry({name, std::nullopt, std::nullopt}, data));
        // One read hands over the bytes and a second one reports the end. Entries that are
        // accepted give the same count, so the helper serves both.
        EXPECT_EQ(data.reads, 2) << "a refused entry is still read to its end";
    }
    // The order of these members matters: outside is built from folder, and staging, declared
    // last, is destroyed first, while the temporary folder around it still exists.
    testing::TempFolder folder;
    fs::path outside = folder.path() / "outside";
    std::map<std::string, std::string> before;
    std::optional<StagingFolder> staging;
};

TEST_F(PlantedLinks, AFolderLinkOnTheWayIsNeverFollowed) {
    fs::create_directory_symlink(outside, staging->path() / "evil");
    fs::create_directories(staging->path() / "real");
    // This link lies one level down, under a real folder, so checking only the first part of the
    // path would miss it.
    fs::create_directory_symlink(outside / "inner", staging->path() / "real" / "deeper");
    ExtractContext context(*staging, roomy, nullptr);
    write(context, "evil/x.txt");
    write(context, "evil/inner/y.txt");
    write(context, "real/deeper/z.txt");
    ASSERT_TRUE(context.make_folder_entry("evil/newdir/"));
    // Here the link is the last part of the name. It points to a folder, yet it must not pass for
    // a folder that is already there.
    ASSERT_TRUE(context.make_folder_entry("evil/"));
    EXPECT_EQ(tree_of(outside), before);
    std::vector<LeftOut> expected;
    for (auto name : {"evil/x.txt", "evil/inner/y.txt", "real/deeper/z.txt", "evil/newdir/", "evil/"})
        expected.push_back({name, "through a link"});
    EXPECT_EQ(context.left_out(), expected);
}

TEST_F(PlantedLinks, ALinkAtTheTargetNameIsKeptAndTheEntryNumbered) {
    fs::create_symlink(outside / "secret.txt", staging->path() / "f.txt");
    // A dangling link: a plain create that followed it would make missing.txt in the outside
    // folder.
    fs::create_symlink(outside / "missing.txt", staging->path() / "g.txt");
    ExtractContext context(*staging, roomy, nullptr);
    write(context, "f.txt", "one");
    write(context, "g.txt", "two");
    EXPECT_EQ(tree_of(outside), before);
    // symlink_status does not follow links, so anything at all made under that name would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "missing.txt")));
    const auto tree = tree_of(staging->path());
    // The link counts as a taken name, so the entry moves on to "f (1).txt" and the link stays as
    // it was, which the "link:" text below shows.
    EXPECT_EQ(tree.at("f (1).txt"), "one");
    EXPECT_EQ(tree.at("g (1).txt"), "two");
    EXPECT_TRUE(tree.at("f.txt").starts_with("link:"));
}

TEST_F(PlantedLinks, GoesThroughLinkAnswersForEachPrefix) {
    fs::create_directory_symlink(outside, staging->path() / "evil");
    fs::create_directories(staging->path() / "real");
    const fs::path& root = staging->path();
    struct Case {
        fs::path path;
        bool through;
    };
    // A part that does not exist is no link, so "missing/x" gives false. A link counts both as the
    // last part and on the way. Paths that leave the root, by ".." or by lying elsewhere from the
    // start, also give true, although no link is involved.
    const Case cases[] = {
        {root / "real" / "x", false},
        {root / "missing" / "x", false},
        {root / "evil", true},
        {root / "evil" / "x", true},
        {root / "real" / ".." / ".." / "elsewhere", true},
        {outside / "secret.txt", true},
    };
    for (const Case& c : cases) EXPECT_EQ(goes_through_link(root, c.path), c.through) << c.path;
}

TEST(StagingName, ALinkPlantedThereIsRemovedAsALink) {
    testing::TempFolder folder;
    const fs::path outside = folder.path() / "outside";
    fs::create_directories(outside);
    testing::write_file(outside / "secret.txt", "keep me");
    const auto before = tree_of(outside);
    const fs::path dest = folder.path() / "dest";
    std::uint64_t next = 0;
    {
        auto first = make_staging_folder(dest);
        ASSERT_TRUE(first);
        const std::string name = first->path().filename().string();
        // The name made for counter 0 ends in that single digit. Cutting it off leaves the part
        // that all names of this process share.
        const std::string prefix = staging_folder_name(static_cast<std::uint64_t>(::getpid()), 0);
        ASSERT_TRUE(name.starts_with(prefix.substr(0, prefix.size() - 1))) << name;
        // The digits after the last dash are the counter. One more gives the name that the next
        // call will pick, so the link can be planted exactly there; this holds only while nothing
        // else in the process makes a staging folder in between.
        next = std::stoull(name.substr(name.rfind('-') + 1)) + 1;
    }
    EXPECT_TRUE(tree_of(dest).empty()) << "a dropped staging folder leaves nothing";
    const fs::path planted = dest / staging_folder_name(static_cast<std::uint64_t>(::getpid()), next);
    fs::create_directory_symlink(outside, planted);
    auto staging = make_staging_folder(dest);
    ASSERT_TRUE(staging);
    EXPECT_EQ(staging->path(), planted);
    // Looked at without following links, as a link left in place would otherwise pass for a
    // folder.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(planted)));
    ExtractContext context(*staging, roomy, nullptr);
    MemoryData data("written");
    // The entry has the same name as the file outside, so a write through the link would change
    // "keep me" and show up in the comparison.
    ASSERT_TRUE(context.write_entry({"secret.txt", std::nullopt, std::nullopt}, data));
    EXPECT_EQ(tree_of(outside), before);
    EXPECT_EQ(tree_of(planted), (std::map<std::string, std::string>{{"secret.txt", "written"}}));
}

// A mount point inside the staging folder: the walk refuses to cross it.
// Mounts need a namespace of the test process's own, as TinyDisk makes.
TEST(StagingMounts, AMountOnTheWayIsLeftOut) {
    auto disk = testing::TinyDisk::mount(1 << 20);
    if (!disk) GTEST_SKIP() << "no mount can be made here: " << disk.error();
    testing::write_file(disk->path() / "secret.txt", "keep me");
    const auto before = tree_of(disk->path());
    testing::TempFolder folder;
    auto staging = make_staging_folder(folder.path());
    ASSERT_TRUE(staging);
    const fs::path mounted = staging->path() / "m";
    fs::create_directories(mounted);
    // A bind mount shows the other disk's files under m, yet m is an ordinary folder and not a
    // symbolic link, so a check for links alone would let the entry through.
    ASSERT_EQ(::mount(disk->path().c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr), 0) << strerror(errno);
    ExtractContext context(*staging, roomy, nullptr);
    MemoryData data("attack");
    ASSERT_TRUE(context.write_entry({"m/x.txt", std::nullopt, std::nullopt}, data));
    ASSERT_TRUE(context.make_folder_entry("m/sub/"));
    EXPECT_TRUE(goes_through_link(staging->path(), mounted / "x.txt"));
    EXPECT_EQ(tree_of(disk->path()), before);
    EXPECT_EQ(context.left_out(),
              (std::vector<LeftOut>{{"m/x.txt", "through a link"}, {"m/sub/", "through a link"}}));
    // This has to happen before staging is destroyed, because a folder cannot be removed while
    // something is mounted on it.
    ASSERT_EQ(::umount2(mounted.c_str(), MNT_DETACH), 0);
}

}  // namespace
}  // namespace harvel::extract

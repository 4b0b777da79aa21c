// An outside extractor's output held to our readers' rules: links go,
// names that nest too deep go, and a name our readers would have changed
// is renamed in place instead of lost.

#include <gtest/gtest.h>

#include "extract/safe/move_out_of.h"
#include "extract/safe/unsafe_entries.h"
#include "extract_test_support.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::tree_of;

// Builds output folders with links, reserved names and deep nesting, then checks two ways of
// handling them. remove_unsafe_entries cleans the folder in place, deleting or renaming entries
// and returning what it did; move_out_of moves acceptable entries to a destination and leaves the
// others where they are, listed in left_out. Both tests compare the returned lists with the trees
// on disk, so an entry that is reported but not handled, or handled but not reported, shows up.
TEST(UnsafeEntries, LinksGoAndUnsafeNamesAreRenamed) {
    testing::TempFolder folder;
    const fs::path outside = folder.path() / "outside";
    const fs::path output = folder.path() / "output";
    fs::create_directories(outside);
    testing::write_file(outside / "secret.txt", "keep me");
    // Taken before the cleaning, so the last check can show that deleting a link did not reach
    // through it into its target.
    const auto before = tree_of(outside);
    fs::create_directories(output / "docs");
    fs::create_directories(output / "a" / "b" / "c");
    testing::write_file(output / "docs" / "CON", "device name");
    testing::write_file(output / "docs" / "fine.txt", "fine");
    testing::write_file(output / "a:b.txt", "colon");
    // This occupies the name "a:b.txt" is changed to, so that rename has to pick a number, "a_b
    // (1).txt", instead of overwriting.
    testing::write_file(output / "a_b.txt", "already there");
    testing::write_file(output / "trailing.", "dot");
    testing::write_file(output / "a" / "b" / "c" / "deep.txt", "deep");
    fs::create_directory_symlink(outside, output / "docs" / "evil");
    fs::create_symlink(outside / "secret.txt", output / "file-link");

    // With a depth of 2, a/b stays while a/b/c goes together with deep.txt inside it. The removal
    // is reported once, for the folder, not for each file below.
    const auto left = remove_unsafe_entries(output, 2);
    ASSERT_TRUE(left) << left.error().message();
    std::map<std::string, std::string> reasons;
    // Keyed by the name before any change ("docs/CON", not "docs/_CON"); the map also makes the
    // order of the list irrelevant.
    for (const auto& entry : *left) reasons[entry.name] = entry.reason;
    EXPECT_EQ(reasons, (std::map<std::string, std::string>{{"a:b.txt", "renamed"},
                                                           {"trailing.", "renamed"},
                                                           {"file-link", "link"},
                                                           {"docs/CON", "renamed"},
                                                           {"docs/evil", "link"},
                                                           {"a/b/c", "folders too deep"}}));
    EXPECT_EQ(tree_of(output), (std::map<std::string, std::string>{{"a", "dir"},
                                                                   {"a/b", "dir"},
                                                                   {"a_b.txt", "already there"},
                                                                   {"a_b (1).txt", "colon"},
                                                                   {"trailing", "dot"},
                                                                   {"docs", "dir"},
                                                                   {"docs/_CON", "device name"},
                                                                   {"docs/fine.txt", "fine"}}));
    EXPECT_EQ(tree_of(outside), before);
}

// Nothing is renamed to make it acceptable here: "a:b.txt" and "docs/CON" stay under their own
// names. That splits docs, whose other contents move while the folder remains around CON.
TEST(MoveOutOf, MovesAroundWhatMustStayAndNamesWhereItStayed) {
    testing::TempFolder folder;
    const fs::path outside = folder.path() / "outside";
    // The output folder lies inside the destination it is emptied into, so a tree of the
    // destination contains both.
    const fs::path output = folder.path() / "dest" / "archive.brennix-out";
    const fs::path destination = folder.path() / "dest";
    fs::create_directories(outside);
    fs::create_directories(output / "docs" / "img");
    testing::write_file(output / "docs" / "CON", "device name");
    testing::write_file(output / "docs" / "fine.txt", "fine");
    testing::write_file(output / "docs" / "img" / "a.png", "png");
    testing::write_file(output / "a:b.txt", "colon");
    testing::write_file(output / "top.txt", "top");
    // An older file under the same name forces the moved top.txt to become "top (1).txt", the one
    // entry counted in `numbered`.
    testing::write_file(destination / "top.txt", "older");
    fs::create_directory_symlink(outside, output / "junction");

    std::vector<std::string> placed;
    const auto outcome = move_out_of(output, destination, "archive", 2, 64, [&](const fs::path& file) {
        placed.push_back(file.lexically_relative(destination).string());
    });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->folder, destination);
    EXPECT_EQ(outcome->left_in, output);
    EXPECT_EQ(outcome->files, 3u);
    EXPECT_EQ(outcome->numbered, 1u);
    // Compared without sorting, so the order of the callbacks is part of what is checked, as is
    // the final, numbered name.
    EXPECT_EQ(placed, (std::vector<std::string>{"docs/fine.txt", "docs/img/a.png", "top (1).txt"}));
    std::map<std::string, std::string> reasons;
    for (const auto& entry : outcome->left_out) reasons[entry.name] = entry.reason;
    EXPECT_EQ(reasons, (std::map<std::string, std::string>{
                           {"junction", "link"}, {"a:b.txt", "drive or stream name"}, {"docs/CON", "unsafe name"}}));
    auto moved = tree_of(destination);
    // Takes out the output folder and what is under it, leaving what was moved. erase returns the
    // following iterator, so the loop must not advance again after it.
    for (auto it = moved.begin(); it != moved.end();) {
        it = it->first.starts_with("archive.brennix-out") ? moved.erase(it) : std::next(it);
    }
    EXPECT_EQ(moved, (std::map<std::string, std::string>{{"docs", "dir"},
                                                         {"docs/fine.txt", "fine"},
                                                         {"docs/img", "dir"},
                                                         {"docs/img/a.png", "png"},
                                                         {"top.txt", "older"},
                                                         {"top (1).txt", "top"}}));
    // docs/img is gone because its contents moved, while docs stays because it still holds CON.
    // The link is kept as a link, its target text unchanged.
    EXPECT_EQ(tree_of(output), (std::map<std::string, std::string>{{"a:b.txt", "colon"},
                                                                   {"docs", "dir"},
                                                                   {"docs/CON", "device name"},
                                                                   {"junction", "link:" + outside.string()}}));
}

}  // namespace
}  // namespace harvel::extract

// The rename of a finished file to the name typed while it ran, on real
// files: the typed name's checks, the extension kept in its spelling, the
// numbered name when the wanted one is taken, never a replaced file, and
// the companions that follow.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/moves/deferred_rename.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;
using harvel::testing::read_file;
using harvel::testing::TempFolder;
using harvel::testing::write_file;

TEST(TypedNames, AreTrimmedAndRefusedForTheirFirstProblem) {
    struct Case {
        std::string typed;
        NameCheck check;
    };
    // 200 units are the longest name let through. 199 letters and an emoji make 199 + 2 = 201,
    // which is too long, though a count of characters would stop at 200 and accept it.
    const std::string two_hundred(200, 'a');
    // An emoji counts as two units.
    const std::string emoji_over = std::string(199, 'a') + "\U0001F600";
    // A result holds the trimmed name, nothing for a blank input, or one problem. Reserved names
    // are caught in lower case and with an extension too, as com1.txt shows. The \x01 literal is
    // split because a hex escape takes every hex digit after it, and b is one.
    const Case cases[] = {
        {"  clip.mkv ", std::string("clip.mkv")},
        {"   ", std::monostate{}},
        {"clip.", NameProblem::EndsWithDot},
        {"..", NameProblem::EndsWithDot},
        {two_hundred, two_hundred},
        {two_hundred + "a", NameProblem::TooLong},
        {emoji_over, NameProblem::TooLong},
        {"a\u200Bb", NameProblem::BadCharacter},
        {"a?b", NameProblem::BadCharacter},
        {"a\x01" "b", NameProblem::BadCharacter},
        {"CON", NameProblem::Reserved},
        {"com1.txt", NameProblem::Reserved},
    };
    for (const Case& c : cases) EXPECT_EQ(check_new_name(c.typed), c.check) << c.typed;
}

TEST(FinishedRenames, KeepTheExtensionNumberWhenTakenAndNeverReplace) {
    struct Case {
        std::string current;
        std::string typed;
        std::vector<std::string> already_there;
        std::optional<std::string> result;  // none: nothing to rename
    };
    // The space before a typed extension goes too, so "clip .mkv" gives clip.MKV. tar.gz and
    // part1.rar are each kept whole. A refused or unchanged name is no error: the file stays as it
    // is. In the last case the part file b (1).txt.qrv.part holds the name b (1).txt, so the
    // number goes on to 2.
    const Case cases[] = {
        {"Movie.MKV", "clip.mkv", {}, "clip.MKV"},
        {"Movie.MKV", "clip", {}, "clip.MKV"},
        {"Movie.MKV", "clip .mkv", {}, "clip.MKV"},
        {"Movie.MKV", "clip.", {}, std::nullopt},
        {"Movie.MKV", "Movie.MKV", {}, std::nullopt},
        {"backup.tar.gz", "old", {}, "old.tar.gz"},
        {"film.part1.rar", "x", {}, "x.part1.rar"},
        {"a.txt", "b", {"b.txt"}, "b (1).txt"},
        {"a.txt", "b", {"b.txt", "b (1).txt"}, "b (2).txt"},
        {"a.txt", "b", {"b.txt", "b (1).txt.qrv.part"}, "b (2).txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current + " → " + c.typed);
        TempFolder folder;
        const fs::path current = folder.write(c.current, "data");
        for (const auto& name : c.already_there) write_file(folder.path() / name, "other");
        const auto renamed = rename_finished_download(current, c.typed, false, {});
        ASSERT_TRUE(renamed) << renamed.error();
        // Success gives the path the file now has; with nothing to rename that is the old path.
        EXPECT_EQ(*renamed, c.result ? folder.path() / *c.result : current);
        EXPECT_EQ(read_file(*renamed), "data");
        for (const auto& name : c.already_there) EXPECT_EQ(read_file(folder.path() / name), "other");
    }
}

TEST(FinishedRenames, ATargetTakenAfterThePlanGetsTheNextNumber) {
    TempFolder folder;
    const fs::path current = folder.write("a.txt", "data");
    // The plan is made while b.txt is still free, and the file written below takes the name before
    // the rename runs. The rename itself has to notice this and number on.
    auto plan = plan_rename(current, "b", false);
    ASSERT_TRUE(plan);
    write_file(folder.path() / "b.txt", "late");
    const auto renamed = rename_finished_file(current, std::move(*plan), false);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(*renamed, folder.path() / "b (1).txt");
    EXPECT_EQ(read_file(folder.path() / "b.txt"), "late");
}

TEST(FinishedRenames, CompanionsWithTheOldStemFollow) {
    TempFolder folder;
    const fs::path video = folder.write("video.mp4", "v");
    const fs::path subtitles = folder.write("video.en.srt", "s");
    const fs::path other = folder.write("videos.txt", "t");
    // videos.txt starts with the letters of the old stem but has no dot after them, so it is no
    // companion; video.en.srt keeps all that follows the stem and becomes clip.en.srt.
    const std::vector<fs::path> written{video, subtitles, other};
    const auto renamed = rename_finished_download(video, "clip.mp4", false, written);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(*renamed, folder.path() / "clip.mp4");
    EXPECT_TRUE(fs::exists(folder.path() / "clip.en.srt"));
    EXPECT_TRUE(fs::exists(other));
}

TEST(FinishedRenames, StepsThatLeaveTheFolderAreRefused) {
    TempFolder folder;
    const fs::path current = folder.write("a.txt", "data");
    fs::create_directories(folder.path() / "sub");
    // sub exists, so the refusal is about the folder and not about a missing path. This step picks
    // no numbered name either: a taken target comes back as file_exists, and the file there keeps
    // its content.
    const auto refused = rename_in_place(current, folder.path() / "sub" / "a.txt");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "target must be a single name in the same folder");
    write_file(folder.path() / "b.txt", "other");
    const auto taken = rename_in_place(current, folder.path() / "b.txt");
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().code, std::errc::file_exists);
    EXPECT_EQ(read_file(folder.path() / "b.txt"), "other");
}

}  // namespace
}  // namespace harvel::app

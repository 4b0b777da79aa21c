// The output name the command line picks in a folder: the first free
// numbered name, names a running download has claimed, and long names cut.

#include "cli/free_output_name.h"

#include <gtest/gtest.h>

#include "engine/naming/destination_claim.h"
#include "testing/temp_folder.h"

namespace harvel::cli {
namespace {

// Every row starts in a fresh folder, fills it with the row's entries and asks for a free path.
// The rows fix what makes a stem taken: an entry whose name is the stem itself or the stem
// followed by a dot, letter case aside. So "ab.c.txt" takes "ab" while "abc.txt" does not, and
// "Report.DOCX" blocks "report.pdf" although the extensions differ.
TEST(FreeOutputName, TakesTheFirstStemNothingInTheFolderStartsWith) {
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> folders;
        std::string name;
        std::string expected;
    };
    // The number goes before the last dot, so "a.tar.gz" becomes "a.tar (1).gz", while ".bashrc"
    // counts as having no extension and gets it at the end. The lowest free number wins even in a
    // gap: beside "video.mp4" and "video (2).mp4" the answer is "video (1).mp4". Byte 0xff never
    // occurs in valid UTF-8, so the last row also puts an undecodable entry through the
    // comparison.
    const Case cases[] = {
        {{}, {}, "video.mp4", "video.mp4"},
        {{"Report.DOCX"}, {}, "report.pdf", "report (1).pdf"},
        {{"video.mp4.qrv.part"}, {}, "video.mp4", "video (1).mp4"},
        {{"video.mp4.qrv.json"}, {}, "video.mp4", "video (1).mp4"},
        {{}, {"video"}, "video.mp4", "video (1).mp4"},
        {{"video"}, {}, "video.mp4", "video (1).mp4"},
        {{"video (1).mp4"}, {}, "video.mp4", "video.mp4"},
        {{"video.mp4", "video (2).mp4"}, {}, "video.mp4", "video (1).mp4"},
        {{"video.mp4", "video (1).en.vtt"}, {}, "video.mp4", "video (2).mp4"},
        {{"a.tar.gz"}, {}, "a.tar.gz", "a.tar (1).gz"},
        {{".bashrc"}, {}, ".bashrc", ".bashrc (1)"},
        {{"notes"}, {}, "notes", "notes (1)"},
        {{"abc.txt"}, {}, "ab.txt", "ab.txt"},
        {{"ab.c.txt"}, {}, "ab.txt", "ab (1).txt"},
        {{"\xC3\x84RGER.txt"}, {}, "\xC3\xA4rger.pdf", "\xC3\xA4rger (1).pdf"},
        {{"bad\xff.txt"}, {}, "bad.txt", "bad.txt"},
    };
    for (const Case& c : cases) {
        const testing::TempFolder folder;
        for (const std::string& file : c.files) folder.write(file, "x");
        for (const std::string& sub : c.folders)
            std::filesystem::create_directory(folder.path() / sub);
        // The whole path is compared, so the folder must come back unchanged too. The message
        // tests for an empty list first because front() on an empty vector is undefined, and some
        // rows have no files.
        EXPECT_EQ(free_path_in_folder(folder.path(), c.name), folder.path() / c.expected)
            << c.name << " beside " << (c.files.empty() ? "" : c.files.front());
    }
}

// Nothing is written at the claimed paths, so the claim alone can make a name taken. Unlike a
// file, a claim blocks one path and not its stem: with "video.mp4" claimed, "video.mkv" stays
// free.
TEST(FreeOutputName, ADestinationInUseBlocksExactlyItsOwnPath) {
    const testing::TempFolder folder;
    const auto claim = engine::claim_destination(folder.path() / "video.mp4");
    ASSERT_TRUE(claim.has_value());
    EXPECT_EQ(free_path_in_folder(folder.path(), "video.mp4"), folder.path() / "video (1).mp4");
    EXPECT_EQ(free_path_in_folder(folder.path(), "video.mkv"), folder.path() / "video.mkv");
    // This folder is never created. It has no entries to search, yet a claim inside it must still
    // count.
    const auto missing = folder.path() / "not there";
    const auto missing_claim = engine::claim_destination(missing / "clip.webm");
    ASSERT_TRUE(missing_claim.has_value());
    EXPECT_EQ(free_path_in_folder(missing, "clip.webm"), missing / "clip (1).webm");
    EXPECT_EQ(free_path_in_folder(missing, "other.webm"), missing / "other.webm");
}

// "song.mp3" already takes the stem "song", so the callback is not asked about it. It is then
// asked "song (1)", answers taken, is asked "song (2)", answers free, and the search ends there.
TEST(FreeOutputName, TheCallersTestComesAfterTheFolderAndTheClaims) {
    const testing::TempFolder folder;
    folder.write("song.mp3", "x");
    std::vector<std::string> asked;
    const StemTaken taken = [&](std::string_view stem) {
        asked.emplace_back(stem);
        return stem == "song (1)";
    };
    EXPECT_EQ(search_free_name(folder.path(), "song.opus", taken), folder.path() / "song (2).opus");
    // Comparing the whole list checks the order of the questions and that no stem is asked about
    // twice.
    EXPECT_EQ(asked, (std::vector<std::string>{"song (1)", "song (2)"}));
}

// A stem the folder's entries take counts free when they are the
// caller's own work; the test is asked of no stem the folder leaves free,
// and a destination another download claimed stays taken.
TEST(FreeOutputName, AStemHoldingTheCallersOwnWorkIsFree) {
    const testing::TempFolder folder;
    // The first file takes the stem "clip" through its dot and the second takes "clip (1)", so
    // without the callback the first free stem would be "clip (2)".
    folder.write("clip.f1.ts", "x");
    folder.write("clip (1).mp4", "x");
    std::vector<std::string> asked;
    const StemTaken own = [&](std::string_view stem) {
        asked.emplace_back(stem);
        return stem == "clip";
    };
    // The empty third argument leaves out the caller's test for taken stems; the fourth is the
    // test for the caller's own work.
    EXPECT_EQ(search_free_name(folder.path(), "clip.mp4", {}, own), folder.path() / "clip.mp4");
    EXPECT_EQ(search_free_name(folder.path(), "other.mp4", {}, own), folder.path() / "other.mp4");
    EXPECT_EQ(asked, std::vector<std::string>{"clip"});
    // With the claim held, "clip" is still the caller's own but its path is in use. "clip (1)" is
    // taken by a file and not owned, which leaves "clip (2)"; the folder has nothing there, so the
    // callback is not asked about it.
    const auto claim = engine::claim_destination(folder.path() / "clip.mp4");
    ASSERT_TRUE(claim.has_value());
    asked.clear();
    EXPECT_EQ(search_free_name(folder.path(), "clip.mp4", {}, own), folder.path() / "clip (2).mp4");
    EXPECT_EQ(asked, (std::vector<std::string>{"clip", "clip (1)"}));
}

TEST(FreeOutputName, LongNamesAreShortenedUnlessTheFolderLeavesTooLittleRoom) {
    const testing::TempFolder folder;
    // The name is 204 bytes long. The test fixes no exact cut, just that the result is shorter,
    // stays in the folder and keeps its extension.
    const std::string name = std::string(200, 'v') + ".mp4";
    const auto shortened = free_path_in_folder(folder.path(), name);
    EXPECT_EQ(shortened.parent_path(), folder.path());
    EXPECT_LT(shortened.filename().native().size(), name.size());
    EXPECT_TRUE(shortened.filename().native().ends_with(".mp4"));

    // A path of nearly 4095 bytes leaves no room to fit a name into.
    auto deep = folder.path();
    while (deep.native().size() < 4000) deep /= std::string(200, 'd');
    // The deep folder is not created, so nothing takes the name, and it must come back whole
    // rather than cut to fit.
    EXPECT_EQ(free_path_in_folder(deep, name), deep / name);
}

}  // namespace
}  // namespace harvel::cli

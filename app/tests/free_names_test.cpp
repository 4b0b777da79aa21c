// Free names against real folders: files, folders, part files, sidecars,
// names in other letter cases, bytes that are not UTF-8 and symbolic links.

#include "app/helpers/free_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/naming/destination_claim.h"
#include "testing/temp_folder.h"

namespace harvel::app::naming {
namespace {

namespace fs = std::filesystem;

// Asks free_name for names in temporary folders and checks that it gives the wanted name, or the
// first numbered one that nothing holds. A name can be held by an entry on disk, by a claimed
// destination or by a list row, the last through the predicate passed in: taken_by_list or
// taken_by_resumable. lay_out fills a folder from an OnDisk, and row builds items that differ by
// id and destination. Names collide by stem, whatever the extension or letter case.
model::Item row(std::uint64_t id, const fs::path& dest) {
    return model::Item::create(id, *engine::Url::parse("https://example.test/" + std::to_string(id)), dest, {});
}

struct OnDisk {
    std::vector<std::string> files;
    std::vector<std::string> folders;
};

// The names alone matter, so each file holds a single byte.
void lay_out(const testing::TempFolder& folder, const OnDisk& disk) {
    for (const std::string& name : disk.files) folder.write(name, "x");
    for (const std::string& name : disk.folders) fs::create_directory(folder.path() / name);
}

TEST(FreeName, NumbersPastWhatTheFolderHolds) {
    struct Case {
        OnDisk disk;
        std::string name;
        std::string expected;
    };
    // The number goes before the last extension, and a leading dot starts no extension, hence
    // .profile (1). With clip.mkv and Clip (1).part on disk, clip and clip (1) are both held, so
    // clip.mkv becomes clip (2).mkv.
    const std::vector<Case> cases{
        {{}, "video.mp4", "video.mp4"},
        {{{"video.mp4"}, {}}, "video.mp4", "video (1).mp4"},
        {{{"video.mp4", "video (1).mp4"}, {}}, "video.mp4", "video (2).mp4"},
        {{{"VIDEO.MP4"}, {}}, "video.mp4", "video (1).mp4"},
        {{{}, {"video"}}, "video.mp4", "video (1).mp4"},
        {{{"video.mp4.qrv.part"}, {}}, "video.mp4", "video (1).mp4"},
        {{{"Clip (1).part", "clip.mkv"}, {}}, "clip.mkv", "clip (2).mkv"},
        {{{"archive.tar.gz"}, {}}, "archive.tar.gz", "archive.tar (1).gz"},
        {{{".profile"}, {}}, ".profile", ".profile (1)"},
        // A longer name that only begins with the stem leaves it free.
        {{{"videos.mp4", "video-old.mp4"}, {}}, "video.mp4", "video.mp4"},
        // Full lower-casing, not ASCII only.
        {{{"ÉTÉ.txt"}, {}}, "été.txt", "été (1).txt"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, or the files of one would take names in the next.
        testing::TempFolder folder;
        lay_out(folder, c.disk);
        EXPECT_EQ(free_name(folder.path(), c.name, taken_by_list({})), folder.path() / c.expected) << c.name;
    }
}

TEST(FreeName, ReadsEntriesThatAreNotUtf8AndLinks) {
    testing::TempFolder folder;
    // The byte ff is not valid UTF-8 and is read as U+FFFD, written ef bf bd below, so the two
    // names collide.
    folder.write("bad\xff.txt", "x");
    fs::create_symlink(folder.path() / "nowhere", folder.path() / "link.txt");
    EXPECT_EQ(free_name(folder.path(), "bad\xef\xbf\xbd.txt", taken_by_list({})),
              folder.path() / "bad\xef\xbf\xbd (1).txt");
    // A dangling link still holds its name.
    EXPECT_EQ(free_name(folder.path(), "link.txt", taken_by_list({})), folder.path() / "link (1).txt");
}

TEST(FreeName, AMissingFolderHoldsNothing) {
    testing::TempFolder folder;
    // A folder that cannot be listed gives an empty listing instead of a failure.
    EXPECT_TRUE(folder_listing(folder.path() / "absent").empty());
    EXPECT_EQ(free_name(folder.path() / "absent", "a.txt", taken_by_list({})), folder.path() / "absent" / "a.txt");
}

TEST(FreeName, ADestinationClaimedByARunningDownloadIsTaken) {
    testing::TempFolder folder;
    // The test writes no movie.mkv, and keeps the claim in a local until the name has been asked
    // for.
    auto claim = engine::claim_destination(folder.path() / "movie.mkv");
    ASSERT_TRUE(claim);
    EXPECT_EQ(free_name(folder.path(), "movie.mkv", taken_by_list({})), folder.path() / "movie (1).mkv");
}

TEST(FreeName, ARowOfTheListInTheSameFolderTakesItsStem) {
    testing::TempFolder folder;
    // The first row's path matches after sub/.. is resolved, though no sub exists on disk. The
    // second has the asked name in another folder and blocks nothing.
    const std::vector<model::Item> rows{row(1, folder.path() / "sub" / ".." / "Song.MP3"),
                                        row(2, folder.path() / "elsewhere" / "other.mp3")};
    EXPECT_EQ(free_name(folder.path(), "song.mp3", taken_by_list(rows)), folder.path() / "song (1).mp3");
    EXPECT_EQ(free_name(folder.path(), "other.mp3", taken_by_list(rows)), folder.path() / "other.mp3");
}

TEST(FreeName, ARestartIsBlockedOnlyByARowThatCanResume) {
    testing::TempFolder folder;
    const fs::path dest = folder.path() / "data.bin";
    const model::Item named = row(1, dest);
    model::Item other = row(2, dest);
    std::vector<model::Item> rows{named, other};
    // The other row shares the destination but has no job, so the restart keeps its name; the full
    // list check still counts it.
    EXPECT_EQ(free_name(folder.path(), "data.bin", taken_by_resumable(rows, named)), dest);
    EXPECT_EQ(free_name(folder.path(), "data.bin", taken_by_list(rows)), folder.path() / "data (1).bin");

    rows[1].job = model::ItemJob::create(std::make_shared<int>(0), 0);
    EXPECT_EQ(free_name(folder.path(), "data.bin", taken_by_resumable(rows, named)),
              folder.path() / "data (1).bin");
    // The download's own row never blocks it, whatever it holds.
    std::swap(rows[0].job, rows[1].job);
    // The job now sits on the named row itself and the other row has none.
    EXPECT_EQ(free_name(folder.path(), "data.bin", taken_by_resumable(rows, named)), dest);
}

}  // namespace
}  // namespace harvel::app::naming

// Where downloads go: free and numbered names, names that try to leave their
// folder, and the claims that keep two downloads off one file.

#include <gtest/gtest.h>

#include <barrier>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/naming/destination.h"
#include "engine/naming/destination_claim.h"
#include "engine/tests/rig/basics.h"

namespace harvel::engine {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

TEST(Destination, TakenNamesAreNumbered) {
    const test::TempFolder folder;
    folder.write("report.pdf", "x");
    folder.write("report (1).pdf.qrv.part", "x");  // a download in progress
    EXPECT_EQ(free_numbered_destination(folder.path(), "report.pdf"), folder.path() / "report (2).pdf");
    EXPECT_EQ(free_name_in(folder.path(), "report.pdf"), folder.path() / "report (2).pdf");
    EXPECT_EQ(free_destination(folder.path(), "new.bin"), folder.path() / "new.bin");

    // The link's target does not exist, so a check that follows links would call link.txt free.
    // The link itself must count as taken.
    fs::create_symlink(folder.path() / "nowhere", folder.path() / "link.txt");
    EXPECT_EQ(free_numbered_destination(folder.path(), "link.txt"), folder.path() / "link (1).txt");

    // Without an extension the number goes at the very end.
    folder.write("archive", "x");
    EXPECT_EQ(free_numbered_destination(folder.path(), "archive"), folder.path() / "archive (1)");

    // Where a sidecar would go: a user's file, a link, another download's.
    folder.write("notes.txt.qrv.json", "mine");
    fs::create_symlink(folder.path() / "elsewhere", folder.path() / "notes (1).txt.qrv.json");
    // No notes.txt exists, yet its sidecar name is occupied, and so is that of number 1, by a
    // dangling link. Number 2 is the first with both free.
    EXPECT_EQ(free_numbered_destination(folder.path(), "notes.txt"), folder.path() / "notes (2).txt");
}

// The test never writes a.txt, so the claim alone makes the name taken. Both the numbering and the
// replacing search must respect it.
TEST(Destination, ClaimedNamesAreSkippedUntilReleased) {
    const test::TempFolder folder;
    {
        // Held in a variable because the claim ends with its object; the inner block then releases
        // it before the last check.
        const auto claim = claim_destination(folder.path() / "a.txt");
        ASSERT_TRUE(claim);
        EXPECT_EQ(free_numbered_destination(folder.path(), "a.txt"), folder.path() / "a (1).txt");
        EXPECT_EQ(replaceable_destination(folder.path(), "a.txt"), folder.path() / "a (1).txt");
    }
    EXPECT_EQ(free_numbered_destination(folder.path(), "a.txt"), folder.path() / "a.txt");
}

// Replacing keeps the name only for an ordinary file that no download is using. A part file
// (busy), a saved state (paused) or a directory each send the search on to a numbered name.
TEST(Destination, ReplaceableAcceptsOnlyAPlainExistingFile) {
    const test::TempFolder folder;
    folder.write("old.txt", "x");
    folder.write("busy.txt", "x");
    folder.write("busy.txt.qrv.part", "x");
    folder.write("paused.txt", "x");
    folder.write("paused.txt.qrv.json", "{}");
    fs::create_directory(folder.path() / "dir.txt");
    EXPECT_EQ(replaceable_destination(folder.path(), "old.txt"), folder.path() / "old.txt");
    EXPECT_EQ(replace_name_in(folder.path(), "old.txt"), folder.path() / "old.txt");
    EXPECT_EQ(replaceable_destination(folder.path(), "busy.txt"), folder.path() / "busy (1).txt");
    EXPECT_EQ(replaceable_destination(folder.path(), "dir.txt"), folder.path() / "dir (1).txt");
    EXPECT_EQ(replaceable_destination(folder.path(), "paused.txt"), folder.path() / "paused (1).txt");
}

// Each way of choosing a destination is run against each hostile name, and the result must be a
// single component directly inside the folder.
TEST(Destination, NamesNeverLeaveTheirFolder) {
    const test::TempFolder temp;
    const fs::path folder = temp.path() / "downloads";
    fs::create_directory(folder);
    using Place = std::function<fs::path(std::string_view)>;
    const std::vector<std::pair<const char*, Place>> places{
        {"destination_in", [&](std::string_view n) { return destination_in(folder, n); }},
        {"free_destination", [&](std::string_view n) { return free_destination(folder, n); }},
        {"free_numbered_destination", [&](std::string_view n) { return free_numbered_destination(folder, n); }},
        {"replaceable_destination", [&](std::string_view n) { return replaceable_destination(folder, n); }},
    };
    // The s suffix keeps the bytes after the null character; as a plain literal that entry would
    // end at "a" and test nothing. The empty name and the ones made of dots or slashes must still
    // give a usable file name.
    const std::string names[] = {"../../etc/passwd", "/etc/passwd", "..", ".", "", "a/b",
                                 "sub/../../x", "..\\..\\x", "a\0/../b"s, "./", "/"};
    for (const auto& [label, place] : places) {
        for (const std::string& name : names) {
            const fs::path result = place(name);
            EXPECT_EQ(result.parent_path(), folder) << label << " " << name;
            // The check above is not enough by itself: for folder/".." parent_path() still returns
            // the folder. Normalising resolves the dots first, so such a result would show up as
            // lying outside.
            EXPECT_EQ(result.lexically_normal().parent_path(), folder) << label << " " << name;
            const std::string file = result.filename().string();
            EXPECT_TRUE(file != "." && file != ".." && !file.empty()) << label << " " << name;
        }
    }
    // Separators become underscores and the dots stay, since ".." inside a longer component does
    // not climb.
    EXPECT_EQ(destination_in(folder, "../../etc/passwd"), folder / ".._.._etc_passwd");
    EXPECT_EQ(free_destination(folder, "/etc/passwd"), folder / "_etc_passwd");
}

// The folder is 100 bytes long. The name shrinks from 304 bytes to 230, with the cut made in the
// stem so that ".zip" survives. Adding ".qrv.part" gives 239, still below the 255 bytes Linux file
// systems usually allow.
TEST(Destination, DestinationInFitsTheFolder) {
    const fs::path folder = "/" + std::string(99, 'f');
    EXPECT_EQ(destination_in(folder, std::string(300, 'a') + ".zip"),
              folder / (std::string(226, 'a') + ".zip"));
    // At 4080 bytes the folder is only 16 short of Linux's PATH_MAX of 4096, which includes the
    // ending null.
    const fs::path deep = "/" + std::string(4079, 'f');  // no room: the name stays as sanitised
    EXPECT_EQ(destination_in(deep, "x:y.zip"), deep / "x_y.zip");
}

// The folder "a" is never created, so claims work on the path's text and need no file on disk.
// Doubled slashes, "." and a trailing slash make no difference, and a backslash counts as a
// separator.
TEST(DestinationClaim, PathsCompareByComponents) {
    const test::TempFolder folder;
    const fs::path path = folder.path() / "a" / "b.bin";
    auto claim = claim_destination(path);
    ASSERT_TRUE(claim);
    EXPECT_FALSE(claim_destination(folder.path().string() + "//a/./b.bin/"));
    EXPECT_TRUE(is_destination_claimed(folder.path().string() + "/a\\b.bin"));
    EXPECT_FALSE(is_destination_claimed(folder.path() / "A" / "b.bin"));  // no case folding

    // Ownership moves with the object: exactly one guard releases the path, and only when that
    // guard is destroyed. After the second move, into a block of its own, the path is free again.
    DestinationClaim moved = std::move(*claim);
    claim.reset();  // the moved-from guard frees nothing
    EXPECT_TRUE(is_destination_claimed(path));
    EXPECT_EQ(moved.path(), path);
    { const DestinationClaim gone = std::move(moved); }
    EXPECT_FALSE(is_destination_claimed(path));
    // This claim is a temporary and ends with the statement, so it only shows that the path can be
    // taken again.
    EXPECT_TRUE(claim_destination(path));
}

// The barrier lets all eight threads try at about the same moment, and exactly one may succeed.
TEST(DestinationClaim, OnlyOneThreadWinsAPath) {
    const test::TempFolder folder;
    const fs::path path = folder.path() / "race.bin";
    constexpr int threads = 8;
    std::barrier start(threads);
    std::mutex lock;
    std::vector<DestinationClaim> won;
    std::vector<std::jthread> runners;
    for (int i = 0; i < threads; ++i) {
        runners.emplace_back([&] {
            start.arrive_and_wait();
            if (auto claim = claim_destination(path)) {
                // The lock covers only the vector. The claim is made before it is taken, so the
                // threads really compete inside claim_destination.
                const std::lock_guard guard(lock);
                // The winning claim must outlive its thread. If it ended with the lambda, a slower
                // thread could claim the path afterwards and the count would exceed one.
                won.push_back(std::move(*claim));
            }
        });
    }
    // Destroying the jthreads joins them, so the vector can be read below without the lock.
    runners.clear();
    EXPECT_EQ(won.size(), 1u);
}

// The engine's way to reserve a destination: search, claim, and search
// again when another download claimed the name first.
TEST(DestinationClaim, ConcurrentReservationsGetDistinctNames) {
    // No files are written, so the claims alone keep names apart. 8 threads times 25 reservations
    // makes 200 names: same.bin and the numbers 1 to 199.
    const test::TempFolder folder;
    constexpr int threads = 8;
    constexpr int per_thread = 25;
    std::barrier start(threads);
    std::mutex lock;
    std::vector<DestinationClaim> claims;
    std::vector<std::jthread> runners;
    for (int i = 0; i < threads; ++i) {
        runners.emplace_back([&] {
            start.arrive_and_wait();
            for (int n = 0; n < per_thread; ++n) {
                for (;;) {
                    auto claim = claim_destination(free_numbered_destination(folder.path(), "same.bin"));
                    // Another thread took the name between the search and the claim. That is
                    // expected, and the loop searches again because the old answer is now stale.
                    if (!claim) continue;
                    const std::lock_guard guard(lock);
                    // Kept until all threads are done; a claim released early would let its name
                    // be handed out twice.
                    claims.push_back(std::move(*claim));
                    break;
                }
            }
        });
    }
    runners.clear();

    // The set holds copies of the paths, which are still needed after the claims are gone. A
    // duplicate would make it smaller than 200.
    std::set<fs::path> paths;
    for (const DestinationClaim& claim : claims) paths.insert(claim.path());
    EXPECT_EQ(paths.size(), static_cast<std::size_t>(threads * per_thread));
    EXPECT_TRUE(paths.contains(folder.path() / "same.bin"));
    // The highest number expected when no name is skipped, even though the threads had to retry.
    EXPECT_TRUE(paths.contains(folder.path() / "same (199).bin"));

    // Destroying the claims must free every path, including those reserved on other threads.
    claims.clear();
    for (const fs::path& path : paths) EXPECT_FALSE(is_destination_claimed(path));
}

}  // namespace
}  // namespace harvel::engine

// A gallery's files: each to its own path inside the gallery's folder,
// paths that leave it refused before anything is written, and a file that
// fails left for gallery-dl without failing the gallery.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "download_rig.h"

namespace harvel::tools::pieces {
namespace {

namespace fs = std::filesystem;
using namespace rig;

// Downloads a six-entry gallery in one PiecesRun and then checks the disk, the run's lines and the
// server's request record. Two entries are good; the others are a 404, a path that climbs out with
// "..", a path through a symlink to a folder outside, and a file already on disk. The run must
// still end as done, and its byte count holds just what it fetched, 1'000 + 2'000, not the 13
// bytes of done.jpg.
TEST(FilesDownload, BadPathsAndMissingFilesAreLeftForGalleryDl) {
    auto server = testing::HttpServer::start();
    ASSERT_TRUE(server);
    for (int i = 1; i <= 6; ++i)
        (*server)->put("/f" + std::to_string(i), testing::Body::generated(static_cast<std::uint64_t>(i), 1'000u * i));
    testing::TempFolder temp;
    const fs::path gallery = temp.path() / "gallery";
    fs::create_directories(gallery);
    fs::create_directories(temp.path() / "elsewhere");
    fs::create_directory_symlink(temp.path() / "elsewhere", gallery / "link");
    testing::write_file(gallery / "done.jpg", "kept as it is");

    const std::vector<std::pair<std::string, fs::path>> files{
        {"/f1", gallery / "a.jpg"},
        {"/f2", gallery / "sub" / "b.jpg"},
        {"/missing", gallery / "c.jpg"},
        {"/f4", gallery / ".." / "escaped.jpg"},
        {"/f5", gallery / "link" / "through.jpg"},
        {"/f6", gallery / "done.jpg"},
    };
    // The target starts with an empty path list, filled below in step with the pieces: paths[i] is
    // where pieces[i] goes. The reference into the request is good only until the request is moved
    // into the run.
    PiecesRequest request{quick_options(8), {}, "127.0.0.1", {}, PiecesTarget{PiecesTarget::Files{}}};
    auto& paths = std::get<PiecesTarget::Files>(request.target.where).paths;
    for (const auto& [target, path] : files) {
        request.pieces.push_back(Piece{*engine::Url::parse((*server)->url(target)), {}, {}});
        paths.push_back(path);
    }
    engine::Runtime runtime(2);
    PiecesRun run(runtime, std::move(request));
    const auto outcome = run.outcome();
    ASSERT_TRUE(is_done(outcome)) << message_of(outcome);
    EXPECT_EQ(std::get<PiecesOutcome::Done>(outcome.kind).bytes, 3'000u);
    EXPECT_EQ(fs::file_size(gallery / "a.jpg"), 1'000u);
    EXPECT_EQ(fs::file_size(gallery / "sub" / "b.jpg"), 2'000u);
    EXPECT_EQ(testing::read_file(gallery / "done.jpg"), "kept as it is");
    EXPECT_FALSE(fs::exists(temp.path() / "escaped.jpg"));
    EXPECT_TRUE(fs::is_empty(temp.path() / "elsewhere"));
    const auto lines = run.lines();
    EXPECT_EQ(lines.front(), "File 4 is not inside the gallery's folder: it is left for gallery-dl");
    // Matched by prefix and at any position, since just the line for file 4 has a fixed place.
    // Eight connections were asked for, but a gallery gets four.
    for (const char* line : {"File 5 is not inside the gallery's folder: it is left for gallery-dl",
                             "File 3: the server answered 404; the file is left for gallery-dl",
                             "6 files, 4 at once, from "})
        EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& seen) { return seen.starts_with(line); }))
            << line;
    // The counts are unsigned, so a sum of zero means zero for each of the three.
    EXPECT_EQ(requests_to(**server, "/f4") + requests_to(**server, "/f5") + requests_to(**server, "/f6"), 0u);
}

}  // namespace
}  // namespace harvel::tools::pieces

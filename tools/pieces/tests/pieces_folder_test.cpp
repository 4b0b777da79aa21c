// The pieces folder's names and the join: what it makes of the pieces, and
// that every failure leaves the pieces for another try.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/state/sidecar_paths.h"
#include "testing/temp_folder.h"
#include "testing/tiny_disk.h"
#include "tools/pieces/pieces_folder.h"

namespace harvel::tools::pieces {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

TEST(PiecesFolderNames, FolderBesideAndNumberedFiles) {
    // The suffix goes after the whole name, extension included, so a.mp4 and a in the same folder
    // get different pieces folders.
    EXPECT_EQ(pieces_folder_for("/v/a.mp4"), fs::path("/v/a.mp4.qrv.pieces"));
    EXPECT_EQ(pieces_folder_for("/v/a"), fs::path("/v/a.qrv.pieces"));
    EXPECT_EQ(piece_file_path("/f", 0), fs::path("/f/000000"));
    EXPECT_EQ(piece_file_path("/f", 7), fs::path("/f/000007"));
    // Six digits are a minimum width: larger numbers grow longer and aren't cut, so names stay
    // unique.
    EXPECT_EQ(piece_file_path("/f", 1234567), fs::path("/f/1234567"));
    // A layout without a file list numbers its pieces inside the folder. One with a list uses the
    // path at the piece's index, so index 1 is y.png.
    const PiecesLayout stream{"/f", std::nullopt};
    const PiecesLayout files{"/g", std::vector<fs::path>{"/g/x.jpg", "/g/y.png"}};
    EXPECT_EQ(piece_target_path(stream, 1), fs::path("/f/000001"));
    EXPECT_EQ(piece_target_path(files, 1), fs::path("/g/y.png"));
}

TEST(PiecesFolderNames, FolderIsPrivate) {
    testing::TempFolder temp;
    // The folder "deep" doesn't exist yet, so the parents have to be made too.
    const fs::path folder = pieces_folder_for(temp.path() / "deep" / "clip.mp4");
    ASSERT_TRUE(make_pieces_folder(folder).has_value());
    ASSERT_TRUE(make_pieces_folder(folder).has_value());  // a second run finds it
    struct stat seen {};
    ASSERT_EQ(::stat(folder.c_str(), &seen), 0);
    // The mask drops the file type bits and leaves the permissions: 0700 lets only the owner in.
    EXPECT_EQ(seen.st_mode & 0777, 0700u);
    write_file(temp.path() / "file", "x");
    // A plain file already at the path is an error and doesn't count as the folder being there.
    EXPECT_FALSE(make_pieces_folder(temp.path() / "file").has_value());
}

// Each test gets a fresh temporary folder. The members are initialised in the order declared, and
// destination needs temp while folder needs destination, so keep that order.
class JoinPieces : public ::testing::Test {
protected:
    // Writes numbered pieces with distinct text, so a wrong order shows in the result, and gathers
    // in joined what the join should give. A failed assertion here leaves only this helper, not
    // the test that called it.
    void put_pieces(std::uint64_t count) {
        ASSERT_TRUE(make_pieces_folder(folder).has_value());
        for (std::uint64_t i = 0; i < count; ++i) {
            std::string bytes = "piece " + std::to_string(i) + ";";
            if (i == 1) bytes += std::string(20'000, 'z');  // beyond the join's buffer
            write_file(piece_file_path(folder, i), bytes);
            joined += bytes;
        }
    }

    testing::TempFolder temp;
    fs::path destination = temp.path() / "a.mp4";
    fs::path folder = pieces_folder_for(destination);
    std::string joined;
};

TEST_F(JoinPieces, JoinsInOrderReplacesAnOlderFileAndRemovesTheFolder) {
    put_pieces(4);
    write_file(piece_file_path(folder, 2), "");  // an empty piece joins as nothing
    // Piece 2 was emptied after put_pieces recorded it, so the expected text is set again without
    // it. That makes 8 + 20,008 + 0 + 8 = 20,024 bytes.
    joined = "piece 0;piece 1;" + std::string(20'000, 'z') + "piece 3;";
    write_file(destination, "an older file of that name");
    const auto written = join_pieces(folder, 4, destination);
    ASSERT_TRUE(written.has_value()) << written.error().message();
    EXPECT_EQ(*written, joined.size());
    EXPECT_EQ(read_file(destination), joined);
    // Only a join that succeeded removes the pieces, and the part file must not stay behind
    // either.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(engine::part_path(destination)));
}

// A count of 0 is a success that still creates the destination, not an error.
TEST_F(JoinPieces, NoPiecesMakeAnEmptyFile) {
    put_pieces(0);
    const auto written = join_pieces(folder, 0, destination);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, 0u);
    EXPECT_EQ(fs::file_size(destination), 0u);
}

TEST_F(JoinPieces, MissingPieceFailsAndLeavesEveryPiece) {
    put_pieces(3);
    fs::remove(piece_file_path(folder, 1));
    const auto written = join_pieces(folder, 3, destination);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error(), std::errc::no_such_file_or_directory);
    // Piece 0 comes before the gap, so finding it shows that pieces aren't deleted while they are
    // being joined. The caller can fetch piece 1 again and retry.
    EXPECT_TRUE(fs::exists(piece_file_path(folder, 0)));
    EXPECT_TRUE(fs::exists(piece_file_path(folder, 2)));
    EXPECT_FALSE(fs::exists(destination));
}

// The disk has 262,144 bytes. The three pieces take 180,000 and fit, but the joined copy needs as
// much again, 360,000 in all, so space runs out during the join and not while the pieces are set
// up.
TEST(JoinPiecesOnAFullDisk, FailsWithTheErrorAndKeepsTheFolder) {
    auto disk = testing::TinyDisk::mount(256 * 1024);
    // Where the small disk can't be mounted, the test is skipped with the reason and doesn't fail.
    if (!disk) GTEST_SKIP() << disk.error();
    const fs::path destination = disk->path() / "a.mp4";
    const fs::path folder = pieces_folder_for(destination);
    ASSERT_TRUE(make_pieces_folder(folder).has_value());
    for (int i = 0; i < 3; ++i) write_file(piece_file_path(folder, static_cast<std::uint64_t>(i)), std::string(60'000, 'p'));
    const auto written = join_pieces(folder, 3, destination);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error(), std::errc::no_space_on_device);
    // The sizes are checked and not just the names, since a shortened piece would be useless for
    // another try.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fs::file_size(piece_file_path(folder, static_cast<std::uint64_t>(i))), 60'000u);
    EXPECT_FALSE(fs::exists(destination));
}

}  // namespace
}  // namespace harvel::tools::pieces

// The part file on disk: writes at their offsets with holes read as zeros,
// the opening modes, a full disk, and the lock that keeps others out.

#include "engine/transfer/part_file.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/disk.h"

using namespace harvel::engine;
using namespace harvel::engine::test;
using harvel::testing::TempFolder;

TEST(PartFile, PositionalWritesLandAtTheirOffsets) {
    TempFolder folder;
    auto file = open_part(folder.path() / "f.qrv.part");
    ASSERT_TRUE(file->set_len(1'000'000));
    // Out of order and with gaps, as segment workers write.
    ASSERT_TRUE(file->write_all_at(900'000, pattern(900'000, 100'000)));
    const std::vector<Chunk> pieces{pattern(10, 5), pattern(15, 7)};
    ASSERT_TRUE(file->write_chunks_at(10, pieces));

    EXPECT_EQ(*file->read_exact_at(900'000, 100'000), pattern(900'000, 100'000));
    EXPECT_EQ(*file->read_exact_at(10, 12), pattern(10, 12));
    EXPECT_EQ(*file->read_exact_at(0, 10), Chunk(10, 0));  // the hole reads as zeros
    EXPECT_EQ(std::filesystem::file_size(file->path()), 1'000'000u);

    auto past_end = file->read_exact_at(999'990, 20);
    ASSERT_FALSE(past_end);
    EXPECT_EQ(past_end.error().text, "failed to fill whole buffer");
}

TEST(PartFile, OpeningModes) {
    TempFolder folder;
    const auto path = folder.write("f.qrv.part", "old bytes");
    EXPECT_EQ(PartFile::open(path, PartFile::Open::CreateNew).error().code, std::errc::file_exists);
    EXPECT_EQ(*open_part(path, PartFile::Open::Existing)->read_exact_at(0, 3),
              Chunk({'o', 'l', 'd'}));
    open_part(path, PartFile::Open::CreateOrEmpty);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    EXPECT_FALSE(PartFile::open(folder.path() / "missing", PartFile::Open::Existing));
}

TEST(PartFile, AFullDeviceIsTheDiskFullError) {
    auto file = open_part("/dev/full", PartFile::Open::Existing);
    auto written = file->write_all_at(0, pattern(0, 4096));
    ASSERT_FALSE(written);
    const DownloadError error = DownloadError::from_io(written.error());
    EXPECT_TRUE(error.is<DownloadError::DiskFull>()) << error.diagnostic();
    EXPECT_EQ(error.text(), "the disk is full");
}

TEST(PartFile, AnExclusiveLockKeepsEveryOtherOpenOut) {
    TempFolder folder;
    const auto path = folder.write("f.qrv.part", "another download's bytes");
    auto holder = PartFile::open(path, PartFile::Open::Existing, PartFile::Lock::Exclusive);
    ASSERT_TRUE(holder.has_value());

    // Refused before anything is emptied.
    auto second = PartFile::open(path, PartFile::Open::CreateOrEmpty, PartFile::Lock::Exclusive);
    ASSERT_FALSE(second.has_value());
    EXPECT_TRUE(is_held_elsewhere(second.error()));
    EXPECT_EQ(harvel::testing::read_file(path), "another download's bytes");
    // An open that asks for no lock is not held off (a resume reads its own).
    EXPECT_TRUE(PartFile::open(path, PartFile::Open::Existing).has_value());

    holder->reset();
    auto after = PartFile::open(path, PartFile::Open::CreateOrEmpty, PartFile::Lock::Exclusive);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

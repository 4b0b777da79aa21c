// Names of a split set's volumes, the folder name an archive gives, and
// numbered sets found on disk and read as one file.

#include <gtest/gtest.h>

#include <random>

#include "extract/lib/archive_kind.h"
#include "extract/volumes/volume_chain.h"
#include "extract/volumes/volume_name.h"
#include "extract_test_support.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::run_tool;

// Checks how a file name splits into set, number and style, with nullopt for a name that is no
// volume at all.
TEST(VolumeNames, NameTheSetAndTheNumber) {
    struct Case {
        std::string name;
        std::optional<Volume> volume;
    };
    // Endings match in either case, and only the last part mark counts, so "a.part1.part2.rar" is
    // volume 2 of "a.part1". Without digits after "part" the name is a plain .rar, the first
    // volume of the old style. There .r00 follows .rar, so the number is the digits plus two: .R17
    // is 19. A part number too large to hold gives nullopt, not a fallback to the old style.
    // Numbered volumes need exactly three digits after .7z or .zip.
    const Case cases[] = {
        {"Movie.part1.rar", Volume{"Movie", 1, VolumeStyle::PartRar}},
        {"Movie.Part007.RAR", Volume{"Movie", 7, VolumeStyle::PartRar}},
        {"a.part1.part2.rar", Volume{"a.part1", 2, VolumeStyle::PartRar}},
        {"Movie.rar", Volume{"Movie", 1, VolumeStyle::OldRar}},
        {"Movie.part.rar", Volume{"Movie.part", 1, VolumeStyle::OldRar}},
        {"Movie.partA.rar", Volume{"Movie.partA", 1, VolumeStyle::OldRar}},
        {"Movie.r00", Volume{"Movie", 2, VolumeStyle::OldRar}},
        {"Movie.R17", Volume{"Movie", 19, VolumeStyle::OldRar}},
        {"Backup.7z.001", Volume{"Backup", 1, VolumeStyle::Numbered}},
        {"Backup.zip.012", Volume{"Backup", 12, VolumeStyle::Numbered}},
        {"Movie.part99999999999.rar", std::nullopt},
        {"Movie.r100", std::nullopt},
        {"Backup.7z.01", std::nullopt},
        {"Backup.7z.0001", std::nullopt},
        {"Backup.001", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_volume_name(c.name), c.volume) << c.name;
}

TEST(VolumeNames, GiveTheFolderName) {
    struct Case {
        std::string name;
        std::string stem;
    };
    // Volume marks and double endings such as .tar.gz come off whole, in either case. An unknown
    // ending stays, and ".zip" stays too, since cutting it would leave an empty name.
    const Case cases[] = {
        {"Holiday.part03.rar", "Holiday"}, {"Backup.zip.001", "Backup"}, {"data.TGZ", "data"},
        {"notes.txt", "notes.txt"},        {".zip", ".zip"},             {"x.rar", "x"},
        {"x.part2.rar", "x"},              {"a.tar.gz", "a"},            {"a.tar.xz", "a"},
        {"photo.7z", "photo"},             {"single.gz", "single"},      {"old.r05", "old"},
    };
    // The parent folder is there to show that it does not end up in the stem.
    for (const Case& c : cases) EXPECT_EQ(archive_stem(fs::path("/some/folder") / c.name), c.stem) << c.name;
}

// A set of numbered volumes on disk, each holding its number.
class NumberedSet : public ::testing::Test {
protected:
    // Adds to what is already on disk, so a test can call it again to fill a gap. Three padded
    // digits are needed for the search to find a volume: 2 becomes x.zip.002.
    void make(std::initializer_list<int> numbers) {
        for (int n : numbers) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%03d", n);
            folder.write(std::string("x.zip.") + digits, "volume " + std::to_string(n));
        }
    }
    // Lists 1 to `last` whether the files exist or not, which is also what numbered_volumes
    // returns for a set with gaps.
    std::vector<fs::path> paths_to(int last) {
        std::vector<fs::path> paths;
        for (int n = 1; n <= last; ++n) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%03d", n);
            paths.push_back(folder.path() / (std::string("x.zip.") + digits));
        }
        return paths;
    }
    // A set that opens gives nullopt, which equals no number, so a test expecting a missing volume
    // fails in that case too.
    std::optional<std::uint32_t> missing_from(const std::string& start) {
        auto chain = open_volume_chain(folder.path() / start);
        if (chain) return std::nullopt;
        EXPECT_TRUE(chain.error().is<ExtractError::MissingVolume>());
        return chain.error().as<ExtractError::MissingVolume>().number;
    }
    testing::TempFolder folder;
};

TEST_F(NumberedSet, AGapIsReportedAsTheFirstMissingVolume) {
    // The search passes over 3, finds 4 and lists all four paths; opening them in order then stops
    // at the third.
    make({1, 2, 4});
    EXPECT_EQ(numbered_volumes(folder.path() / "x.zip.001"), paths_to(4));
    EXPECT_EQ(numbered_volumes(folder.path() / "x.zip.004"), paths_to(4));
    EXPECT_EQ(missing_from("x.zip.001"), 3u);
}

TEST_F(NumberedSet, TenMissingInARowArePassedOverButNotEleven) {
    // With 3 as the last one found, 4 to 13 are passed over and the missing 14 ends the search, so
    // 15 is never looked at and the set opens as three volumes.
    make({1, 2, 3, 15});
    EXPECT_EQ(numbered_volumes(folder.path() / "x.zip.001"), paths_to(3));
    EXPECT_TRUE(open_volume_chain(folder.path() / "x.zip.001"));
    // Now 14 exists, and existence is tested before the gap is measured, so the search goes on
    // from there and reaches 15. The gap from 4 to 13 is then inside the set, and opening it names
    // 4.
    make({14});
    EXPECT_EQ(numbered_volumes(folder.path() / "x.zip.001"), paths_to(15));
    EXPECT_EQ(missing_from("x.zip.001"), 4u);
}

TEST_F(NumberedSet, AnyVolumeFindsTheWholeSet) {
    make({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(numbered_volumes(folder.path() / "x.zip.005"), numbered_volumes(folder.path() / "x.zip.001"));
    EXPECT_EQ(numbered_volumes(folder.path() / "x.zip.005"), paths_to(6));
    // No volume 999 exists: just the folder and the prefix "x.zip." are taken from the path given,
    // not its number or its presence.
    EXPECT_EQ(numbered_volumes(folder.path() / "x.zip.999"), paths_to(6));
}

TEST_F(NumberedSet, AMissingFirstVolumeIsVolumeOne) {
    // The list starts at 1 even when that file is absent, so starting from volume 2 does not hide
    // the gap before it.
    make({2, 3});
    EXPECT_EQ(missing_from("x.zip.002"), 1u);
}

// A real zip split by `split -b 1M`: the chain reads like `cat` of the
// parts, at every boundary and at random places.
TEST(VolumeChainReads, ASplitZipReadsLikeTheWholeFile) {
    testing::TempFolder folder;
    // A fixed seed gives the same noise and the same offsets on each run, so a failure can be
    // repeated.
    std::mt19937_64 random(20260101);
    // Stored without compression, 2,500,000 bytes plus the zip's own records fall between 2 MiB
    // (2,097,152) and 3 MiB (3,145,728), which makes three volumes with a short last one.
    std::string noise(2'500'000, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    folder.write("noise.bin", noise);
    const fs::path zip = folder.path() / "whole.zip";
    run_tool({"python3", "-c",
              "import sys, zipfile\n"
              "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z: z.write(sys.argv[2], 'noise.bin')",
              zip.string(), (folder.path() / "noise.bin").string()});
    // Numbering has to start at 1: split counts from 000 by default, and the chain looks for its
    // first volume at .001.
    run_tool({"split", "-b", "1M", "-d", "-a", "3", "--numeric-suffixes=1", zip.string(),
              (folder.path() / "set.zip.").string()});
    const std::string whole = testing::read_file(zip);
    ASSERT_GT(whole.size(), 2u << 20);
    auto chain = open_volume_chain(folder.path() / "set.zip.002");
    ASSERT_TRUE(chain) << "the set opens from any of its volumes";
    EXPECT_EQ(chain->volume_count(), 3u);
    EXPECT_EQ(chain->size(), whole.size());

    // Read to the end in odd steps: a read stops at each volume's end.
    std::string joined;
    // The buffer size does not divide 1 MiB, so reads run into the boundaries: three full reads
    // reach 900,003 and the fourth stops after 148,573 bytes at 1,048,576.
    std::vector<char> buffer(300'001);
    for (;;) {
        const auto before = chain->position();
        const auto n = chain->read(buffer);
        ASSERT_TRUE(n);
        if (*n == 0) break;
        // The end of the volume that holds `before`: 900,003 gives 1,048,576, and a read starting
        // exactly there belongs to the next volume and gives 2,097,152.
        const std::uint64_t boundary = (before / (1 << 20) + 1) * (1 << 20);
        EXPECT_LE(before + *n, boundary) << "a read never spans two volumes";
        joined.append(buffer.data(), *n);
    }
    EXPECT_EQ(joined, whole);
    // Reading at the end is an empty success, not an error, which is what lets the loop above
    // finish.
    chain->seek_to_end();
    EXPECT_EQ(chain->position(), whole.size());
    EXPECT_EQ(chain->read(buffer).value(), 0u);

    for (int i = 0; i < 500; ++i) {
        // The ten extra values also put some offsets at the end or up to nine bytes past it, where
        // a read must give 0 bytes.
        const std::uint64_t at = random() % (whole.size() + 10);
        const std::size_t want = 1 + random() % 70'000;
        chain->seek(at);
        std::vector<char> got(want);
        const auto n = chain->read(got);
        ASSERT_TRUE(n);
        // The test for the end comes first because substr throws when the offset is past the size.
        const std::string expected = at >= whole.size() ? "" : whole.substr(at, want);
        ASSERT_LE(*n, expected.size());
        // `expected` is already cut at the end of the file, so a shorter read can only come from a
        // volume boundary: 1,000 bytes wanted at 1,048,000 give 576 and end at 1,048,576.
        if (*n < expected.size()) {
            EXPECT_EQ((at + *n) % (1 << 20), 0u) << "short only at a boundary";
        }
        ASSERT_EQ(std::string(got.data(), *n), expected.substr(0, *n)) << "at " << at;
        EXPECT_EQ(chain->position(), at + *n);
    }
}

}  // namespace
}  // namespace harvel::extract

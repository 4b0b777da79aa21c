// Files a user names, read only when regular and within their bound: the
// kinds that would block or never end are refused at once, and the bound
// holds for the size reported and the bytes read.

#include "i18n/regular_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/temp_folder.h"

namespace harvel::i18n {
namespace {

TEST(regular_file, OnlyARegularFileWithinItsBoundIsRead) {
    testing::TempFolder folder;
    const auto fifo = folder.path() / "fifo";
    // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would hang
    // the test rather than fail it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto small = folder.write("small.txt", "12345");
    const auto link = folder.path() / "link.txt";
    std::filesystem::create_symlink(small, link);

    // The bound is inclusive: five bytes pass a limit of 5, while the table below has the same
    // file refused at 4.
    EXPECT_EQ(read_regular(small, 5), "12345");
    EXPECT_EQ(read_regular(link, 5), "12345");
    // An empty file under a zero limit is a success holding an empty string, not a refusal.
    EXPECT_EQ(read_regular(folder.write("empty", ""), 0), "");
    struct Case {
        std::filesystem::path path;
        std::uint64_t limit;
        RegularFileError error;
        std::string text;
    };
    // Errors are compared whole, so a row must also give the size and limit that its refusal
    // carries.
    const Case cases[] = {
        {fifo, 100, {.refusal = FileRefusal::NotRegular}, "not a regular file"},
        {"/dev/zero", 100, {.refusal = FileRefusal::NotRegular}, "not a regular file"},
        {folder.path(), 100, {.refusal = FileRefusal::NotRegular}, "not a regular file"},
        {small, 4, {.refusal = FileRefusal::TooLarge, .size = 5, .limit = 4}, "larger than 4 bytes"},
        {folder.path() / "gone", 4, {.refusal = FileRefusal::Io, .error = ENOENT}, "No such file or directory"},
    };
    for (const Case& c : cases) {
        const auto read = read_regular(c.path, c.limit);
        ASSERT_FALSE(read) << c.path;
        EXPECT_EQ(read.error(), c.error) << c.path;
        EXPECT_EQ(read.error().text(), c.text) << c.path;
    }
}

TEST(regular_file, BytesPastTheBoundAreRefusedWhateverTheSizeSaid) {
    // A file that grows after its size was taken: the read stops one byte
    // past the bound.
    testing::TempFolder folder;
    const auto grown = folder.write("grown.txt", "");
    auto opened = open_regular(grown, 8);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->size, 0u);
    // Rewrites the file behind the open descriptor, whose recorded size stays 0, so only counting
    // the bytes read can catch the excess.
    folder.write("grown.txt", "0123456789");
    const auto read = read_within(opened->fd.get(), 8, opened->size);
    ASSERT_FALSE(read);
    // The size is the count at which reading stopped, 8 + 1 = 9, not the file's ten bytes.
    EXPECT_EQ(read.error(), (RegularFileError{.refusal = FileRefusal::TooLarge, .size = 9, .limit = 8}));
}

TEST(regular_file, ChunksComeInOrderUntilTheBoundIsPassed) {
    testing::TempFolder folder;
    const auto grown = folder.write("grown.txt", "");
    struct Case {
        std::uint64_t limit;
        std::vector<std::string> pieces;
        std::optional<RegularFileError> error;
    };
    // With chunks of 4, ten bytes arrive as 4 + 4 + 2. Under a limit of 8 the first two pieces are
    // already delivered when the third brings the total to 10; that piece is withheld, and the
    // error reports 10. Under 3 the first chunk already passes the bound, so nothing is delivered.
    const std::vector<Case> cases{
        {10, {"0123", "4567", "89"}, std::nullopt},
        {8, {"0123", "4567"}, RegularFileError{.refusal = FileRefusal::TooLarge, .size = 10, .limit = 8}},
        {3, {}, RegularFileError{.refusal = FileRefusal::TooLarge, .size = 4, .limit = 3}},
    };
    for (const Case& c : cases) {
        // Empties the file again, since the ten bytes left by the previous round exceed the later
        // limits before any read.
        folder.write("grown.txt", "");
        auto opened = open_regular(grown, c.limit);
        ASSERT_TRUE(opened);
        folder.write("grown.txt", "0123456789");  // past the size the open saw
        std::vector<std::string> pieces;
        const auto read =
            read_chunks(opened->fd.get(), c.limit, 4, [&](std::string_view piece) { pieces.emplace_back(piece); });
        EXPECT_EQ(pieces, c.pieces) << c.limit;
        // Success maps to nullopt, so one comparison covers both outcomes.
        EXPECT_EQ(read ? std::nullopt : std::optional(read.error()), c.error) << c.limit;
    }
    // No open file has descriptor -1, so the read itself fails, and that must surface as Io rather
    // than as an empty file.
    const auto bad = read_chunks(-1, 8, 4, [](std::string_view) {});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().refusal, FileRefusal::Io);
}

}  // namespace
}  // namespace harvel::i18n

// The limits as the data goes by: a declared size overshot, the entry
// count, the decoded bytes (refused entries count too), the cancel flag
// set from another thread, and a disk that fills up.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "extract/safe/context.h"
#include "extract_test_support.h"
#include "testing/tiny_disk.h"

namespace harvel::extract {
namespace {

namespace fs = std::filesystem;
using test::MemoryData;
using test::tree_of;

// One mebibyte, the amount an entry may decode to beyond its declared size. With a declared size
// of 10, 1048586 bytes still pass and 1048587 fail.
constexpr std::uint64_t slack = 1048576;

TEST(WriteLimits, AnEntryMayOvershootItsSizeByOneMebibyteOnly) {
    testing::TempFolder folder;
    auto staging = make_staging_folder(folder.path());
    ASSERT_TRUE(staging);
    // The first limit is the number of bytes that all entries together may decode to, the second
    // the number of entries. A gibibyte is far above what this test writes, so the errors below
    // can only come from the check of each entry against its own size.
    ExtractContext context(*staging, {1ULL << 30, 100, 64}, nullptr);
    MemoryData passes(std::string(10 + slack, 'a'));
    EXPECT_TRUE(context.write_entry({"passes.bin", 10, std::nullopt}, passes));
    EXPECT_EQ(fs::file_size(staging->path() / "passes.bin"), 10 + slack);
    MemoryData fails(std::string(10 + slack + 1, 'b'));
    // The entry sits in a folder so that the message is seen to give the whole entry name, not
    // just its last part.
    const auto result = context.write_entry({"dir/fails.bin", 10, std::nullopt}, fails);
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error().is<ExtractError::Damaged>());
    EXPECT_EQ(result.error().as<ExtractError::Damaged>().message, "dir/fails.bin is bigger than it says");
    // A refused entry is held to its size as well.
    MemoryData refused(std::string(10 + slack + 1, 'c'));
    // A refused name is no error by itself: the data is read to its end and the call succeeds,
    // which the "../refused.txt" case further down relies on. The error here therefore comes from
    // the count alone, one byte over 10 + slack.
    const auto drained = context.write_entry({"../refused.bin", 10, std::nullopt}, refused);
    ASSERT_FALSE(drained);
    EXPECT_TRUE(drained.error().is<ExtractError::Damaged>());
}

TEST(WriteLimits, OneEntryTooManyStopsBeforeItIsWritten) {
    testing::TempFolder folder;
    auto staging = make_staging_folder(folder.path());
    ASSERT_TRUE(staging);
    ExtractContext context(*staging, {1ULL << 30, 100000, 64}, nullptr);
    // Repeats count too, so 99999 calls for one and the same folder use up all but one of the
    // 100000 entries without filling the disk with folders.
    for (int i = 0; i < 99999; ++i) ASSERT_TRUE(context.make_folder_entry("d/"));
    MemoryData last_allowed("fits");
    ASSERT_TRUE(context.write_entry({"last-allowed.txt", std::nullopt, std::nullopt}, last_allowed));
    MemoryData one_more("too many");
    const auto result = context.write_entry({"one-more.txt", std::nullopt, std::nullopt}, one_more);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<ExtractError::TooManyEntries>());
    // No read at all means that the entry count is checked before any data is asked for.
    EXPECT_EQ(one_more.reads, 0);
    EXPECT_FALSE(fs::exists(staging->path() / "one-more.txt"));
    EXPECT_TRUE(fs::exists(staging->path() / "last-allowed.txt"));
}

TEST(WriteLimits, DecodedBytesAreCountedAcrossEntriesRefusedOnesToo) {
    struct Case {
        std::uint64_t max_bytes;
        std::string first_name;  // 100 bytes
        // The total that the error reports, counted over both entries.
        std::uint64_t size_at_failure;  // 0: both entries pass
    };
    // With 150 allowed, the first 100 bytes fit and the next 100 bring the total to 200, which is
    // reported in full although only 50 were too many. With 0 allowed the first entry fails at
    // 100; zero is a real limit, not "no limit". With 200 the total lands exactly on the limit and
    // passes.
    const Case cases[] = {
        {0, "a.txt", 100},
        {0, "/refused.txt", 100},
        {150, "a.txt", 200},
        {150, "../refused.txt", 200},
        {200, "a.txt", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_name + " under " + std::to_string(c.max_bytes));
        testing::TempFolder folder;
        auto staging = make_staging_folder(folder.path());
        ASSERT_TRUE(staging);
        ExtractContext context(*staging, {c.max_bytes, 100, 64}, nullptr);
        MemoryData first(std::string(100, 'x'));
        // No size is declared, so nothing can be refused up front and the error has to come from
        // the bytes as they are decoded.
        auto result = context.write_entry({c.first_name, std::nullopt, std::nullopt}, first);
        // The second entry runs only if the first passed, so result holds whichever failure came
        // first.
        if (result) {
            MemoryData second(std::string(100, 'y'));
            result = context.write_entry({"b.txt", std::nullopt, std::nullopt}, second);
        }
        if (c.size_at_failure == 0) {
            EXPECT_TRUE(result);
            continue;
        }
        ASSERT_FALSE(result);
        ASSERT_TRUE(result.error().is<ExtractError::TooLarge>());
        EXPECT_EQ(result.error().as<ExtractError::TooLarge>().size, c.size_at_failure);
        EXPECT_EQ(result.error().as<ExtractError::TooLarge>().limit, c.max_bytes);
    }
}

// The refusal names what the archive would write, the declared entry
// whole, and writes none of it.
TEST(WriteLimits, AnEntryDeclaredBiggerThanTheRoomIsRefusedWithItsWholeSize) {
    testing::TempFolder folder;
    auto staging = make_staging_folder(folder.path());
    ASSERT_TRUE(staging);
    constexpr std::uint64_t room = 1000;
    ExtractContext context(*staging, {room, 100, 64}, nullptr);
    MemoryData first(std::string(100, 'x'));
    ASSERT_TRUE(context.write_entry({"first.txt", 100, std::nullopt}, first));
    MemoryData zeros(std::string(2000, '\0'));
    // The first entry has used 100 of the 1000 bytes. This one declares 1073741824 but holds only
    // 2000, so the expected size of 1073741924 can come only from the declared size, not from
    // counting what was read.
    const auto result = context.write_entry({"zeros.bin", 1ULL << 30, std::nullopt}, zeros);
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error().is<ExtractError::TooLarge>());
    EXPECT_EQ(result.error().as<ExtractError::TooLarge>().size, 100 + (1ULL << 30));
    EXPECT_EQ(result.error().as<ExtractError::TooLarge>().limit, room);
    EXPECT_EQ(zeros.reads, 0);
    EXPECT_FALSE(fs::exists(staging->path() / "zeros.bin"));
}

// Raises the flag from another thread once the third chunk is out, and
// waits until it is raised, so the next check must see it.
class CancelMidway : public EntryData {
public:
    explicit CancelMidway(std::atomic<bool>& flag) : flag_(flag) {}
    std::expected<std::size_t, ReadFailure> read(std::span<char> buffer) override {
        // The third call raises the flag and still hands back a full buffer, so exactly three
        // chunks are there to be written. Without the wait, the number of chunks would depend on
        // how the threads were scheduled.
        if (++reads == 3) {
            std::promise<void> raised;
            std::thread([&] {
                flag_.store(true);
                raised.set_value();
            }).detach();
            raised.get_future().wait();
        }
        std::fill(buffer.begin(), buffer.end(), 'z');
        return buffer.size();  // endless
    }
    int reads = 0;

private:
    std::atomic<bool>& flag_;
};

TEST(WriteLimits, TheCancelFlagStopsAfterTheCurrentChunk) {
    testing::TempFolder folder;
    auto staging = make_staging_folder(folder.path());
    ASSERT_TRUE(staging);
    std::atomic<bool> cancel{false};
    // The data never ends, so the byte limit is set to a tebibyte to keep it from being reached
    // before the flag is seen.
    ExtractContext context(*staging, {1ULL << 40, 100, 64}, &cancel);
    CancelMidway data(cancel);
    const auto result = context.write_entry({"big.bin", std::nullopt, std::nullopt}, data);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<ExtractError::Cancelled>());
    // The flag goes up during the third read. That chunk is still written, 786432 bytes in total,
    // and the next check stops the entry before a fourth read.
    EXPECT_EQ(data.reads, 3);
    EXPECT_EQ(context.written(), 3u * 262144);
    // The flag stays up, so later entries fail as well, folders included.
    const auto next = context.make_folder_entry("later/");
    ASSERT_FALSE(next);
    EXPECT_TRUE(next.error().is<ExtractError::Cancelled>());
}

// Needs a mount namespace of its own, so it is skipped where none can be
// made (and when the whole program runs at once, with threads started).
TEST(WriteLimits, AFullDiskIsAnIoErrorAndTheStagingFolderGoes) {
    auto disk = testing::TinyDisk::mount(256 * 1024);
    if (!disk) GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.error();
    fs::path staging_path;
    {
        // The inner block ends the staging folder's life while the disk is still mounted, so that
        // what its destructor leaves behind can be looked at. The path is copied out first because
        // the object is gone by then.
        auto staging = make_staging_folder(disk->path() / "dest");
        ASSERT_TRUE(staging);
        staging_path = staging->path();
        ExtractContext context(*staging, {1ULL << 30, 100, 64}, nullptr);
        // Four mebibytes cannot fit on a disk of 256 KiB, and they stay far below the byte limit,
        // so the disk is what fails.
        MemoryData data(std::string(4 << 20, 'f'), 262144);
        const auto result = context.write_entry({"huge.bin", std::nullopt, std::nullopt}, data);
        ASSERT_FALSE(result);
        ASSERT_TRUE(result.error().is<ExtractError::Io>());
        EXPECT_EQ(result.error().as<ExtractError::Io>().code.message(), "No space left on device");
    }
    EXPECT_FALSE(fs::exists(staging_path));
    EXPECT_TRUE(tree_of(disk->path() / "dest").empty());
}

}  // namespace
}  // namespace harvel::extract

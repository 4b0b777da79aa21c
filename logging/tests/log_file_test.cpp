// The log files on disk: created private, appended to across runs with the
// old length counted, and rotated exactly when a chunk would pass 2 MiB,
// never keeping more than four files.

#include "logging/log_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "testing/temp_folder.h"

namespace harvel::logging {
namespace {

using harvel::testing::read_file;
using harvel::testing::TempFolder;
using harvel::testing::write_file;

mode_t mode_of(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(LogFile, FirstRunCreatesPrivateFolderAndFileAndLaterRunsAppend) {
    const TempFolder temp;
    const auto logs = temp.path() / "data" / "logs";
    ASSERT_TRUE(make_logs_folder(logs));
    EXPECT_EQ(mode_of(temp.path() / "data"), 0700u);
    EXPECT_EQ(mode_of(logs), 0700u);
    {
        auto file = LogFile::open(logs, "qrv");
        ASSERT_TRUE(file);
        file->write_chunk("first\n");
    }
    EXPECT_EQ(mode_of(log_file_path(logs, "qrv")), 0600u);
    auto again = LogFile::open(logs, "qrv");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->written(), 6u);
    again->write_chunk("second\n");
    EXPECT_EQ(read_file(log_file_path(logs, "qrv")), "first\nsecond\n");
}

TEST(LogFile, RotatesOnlyWhenTheChunkWouldPassTheLimit) {
    struct Case {
        std::size_t chunk;
        bool rotates;
    };
    constexpr std::size_t present = 2'097'000;
    for (const Case c : {Case{200, true}, Case{152, false}, Case{153, true}}) {
        const TempFolder temp;
        const std::string old_content(present, 'o');
        write_file(log_file_path(temp.path(), "qrv"), old_content);
        auto file = LogFile::open(temp.path(), "qrv");
        ASSERT_TRUE(file);
        const std::string chunk(c.chunk, 'n');
        file->write_chunk(chunk);
        if (c.rotates) {
            EXPECT_EQ(read_file(rotated_log_path(temp.path(), "qrv", 1)), old_content) << c.chunk;
            EXPECT_EQ(read_file(log_file_path(temp.path(), "qrv")), chunk) << c.chunk;
            EXPECT_EQ(file->written(), c.chunk);
        } else {
            EXPECT_FALSE(std::filesystem::exists(rotated_log_path(temp.path(), "qrv", 1)));
            EXPECT_EQ(std::filesystem::file_size(log_file_path(temp.path(), "qrv")),
                      log_rotate_bytes);
        }
    }
}

TEST(LogFile, FourRotationsKeepFourFilesAndLoseTheOldest) {
    const TempFolder temp;
    auto file = LogFile::open(temp.path(), "monitor");
    ASSERT_TRUE(file);
    // Each chunk fills a file by itself, so every next one rotates.
    for (const char fill : {'a', 'b', 'c', 'd', 'e'}) {
        file->write_chunk(std::string(log_rotate_bytes, fill));
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"monitor.1.log", "monitor.2.log", "monitor.3.log",
                                               "monitor.log"}));
    EXPECT_EQ(read_file(log_file_path(temp.path(), "monitor")).front(), 'e');
    EXPECT_EQ(read_file(rotated_log_path(temp.path(), "monitor", 1)).front(), 'd');
    EXPECT_EQ(read_file(rotated_log_path(temp.path(), "monitor", 3)).front(), 'b');
}

TEST(LogFile, FailedReopenDropsLaterChunks) {
    const TempFolder temp;
    const auto logs = temp.path() / "logs";
    ASSERT_TRUE(make_logs_folder(logs));
    auto file = LogFile::open(logs, "qrv");
    ASSERT_TRUE(file);
    file->write_chunk(std::string(log_rotate_bytes, 'a'));
    // The folder is gone when the rotation reopens the file.
    std::filesystem::remove_all(logs);
    file->write_chunk("lost\n");
    EXPECT_FALSE(file->is_open());
    file->write_chunk("lost too\n");
    EXPECT_FALSE(std::filesystem::exists(logs));
}

}  // namespace
}  // namespace harvel::logging

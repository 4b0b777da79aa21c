// The names the video job and the installer propose or find, against a
// real folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/program_output.h"
#include "testing/temp_folder.h"
#include "tools/video/job_file_names.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& path, const std::string& when) {
    const auto run = testing::program_output({"touch", "-d", when, path.string()});
    ASSERT_TRUE(run && run->exit_code == 0);
}

TEST(ToolFileNames, FreeOutputNameSkipsEveryTakenEntry) {
    const testing::TempFolder folder;
    EXPECT_EQ(free_output_name(folder.path(), "clip", "mp4"), folder.path() / "clip.mp4");
    folder.write("clip.mp4", "");
    folder.write("clip (2).mp4", "");
    EXPECT_EQ(free_output_name(folder.path(), "clip", "mp4"), folder.path() / "clip (3).mp4");
    // A folder and a dangling link both hold the name: creating there would fail.
    fs::create_directory(folder.path() / "clip (3).mp4");
    fs::create_symlink(folder.path() / "gone", folder.path() / "clip (4).mp4");
    EXPECT_EQ(free_output_name(folder.path(), "clip", "mp4"), folder.path() / "clip (5).mp4");
    for (int n = 5; n <= 99; ++n) folder.write("clip (" + std::to_string(n) + ").mp4", "");
    EXPECT_EQ(free_output_name(folder.path(), "clip", "mp4"), std::nullopt);
}

TEST(ToolFileNames, FreeNumberedNameEndsAtTwenty) {
    const testing::TempFolder folder;
    fs::create_directory(folder.path() / "ffmpeg");
    EXPECT_EQ(free_numbered_name(folder.path(), "ffmpeg"), folder.path() / "ffmpeg-2");
    for (int n = 2; n <= 19; ++n) fs::create_directory(folder.path() / ("ffmpeg-" + std::to_string(n)));
    EXPECT_EQ(free_numbered_name(folder.path(), "ffmpeg"), folder.path() / "ffmpeg-20");
    fs::create_directory(folder.path() / "ffmpeg-20");
    EXPECT_EQ(free_numbered_name(folder.path(), "ffmpeg"), std::nullopt);
}

TEST(ToolFileNames, FormatPrefixesKeepTheirTrailingDot) {
    EXPECT_EQ(format_file_prefixes("clip", {"137", "140"}), (std::vector<std::string>{"clip.f137.", "clip.f140."}));
    EXPECT_TRUE(format_file_prefixes("clip", {}).empty());
}

TEST(ToolFileNames, OutputFilesAmongExtensions) {
    const testing::TempFolder folder;
    const std::vector<std::string> exts{"mkv", "mp4", "webm", "m4a"};
    EXPECT_EQ(newest_output_file(folder.path(), "clip", exts), std::nullopt);
    EXPECT_EQ(first_output_file(folder.path(), "clip", exts), std::nullopt);

    touch(folder.write("clip.mkv", "a"), "2025-01-01 10:00");
    touch(folder.write("clip.mp4", "b"), "2025-03-01 10:00");
    touch(folder.write("clip.webm", "c"), "2025-02-01 10:00");
    fs::create_directory(folder.path() / "clip.m4a");  // a folder is never the output
    EXPECT_EQ(newest_output_file(folder.path(), "clip", exts), folder.path() / "clip.mp4");
    EXPECT_EQ(first_output_file(folder.path(), "clip", exts), folder.path() / "clip.mkv");
    EXPECT_EQ(first_output_file(folder.path(), "clip", {"m4a", "webm"}), folder.path() / "clip.webm");
}

}  // namespace
}  // namespace harvel::tools

// The name the video job proposes for a finished video, against a real
// folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/temp_folder.h"
#include "tools/video/job_file_names.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;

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

}  // namespace
}  // namespace harvel::tools

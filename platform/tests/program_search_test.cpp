// The one program search over a folder tree the test makes: only absolute
// PATH folders count, a hit is an executable regular file (a link to one
// included), and the earlier folder wins.

#include "platform/programs/program_search.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/programs/child_program.h"
#include "platform/tests/scoped_environment.h"
#include "testing/temp_folder.h"

namespace harvel::platform {
namespace {

namespace fs = std::filesystem;
using harvel::testing::TempFolder;

fs::path executable(const fs::path& file, unsigned mode = 0755) {
    fs::create_directories(file.parent_path());
    harvel::testing::write_file(file, "#!/bin/sh\n");
    ::chmod(file.c_str(), mode);
    return file;
}

TEST(ProgramSearch, OnlyExecutableFilesInAbsoluteFoldersCount) {
    TempFolder tree;
    const auto root = tree.path();
    executable(root / "plain" / "yt-dlp", 0644);
    fs::create_directories(root / "folder" / "yt-dlp");
    executable(root / "target" / "real");
    fs::create_directories(root / "linked");
    fs::create_symlink(root / "target" / "real", root / "linked" / "yt-dlp");
    fs::create_directories(root / "broken");
    fs::create_symlink(root / "nowhere", root / "broken" / "yt-dlp");
    executable(root / "later" / "yt-dlp");

    EXPECT_FALSE(program_in_folder("yt-dlp", root / "plain"));
    EXPECT_FALSE(program_in_folder("yt-dlp", root / "folder"));
    EXPECT_FALSE(program_in_folder("yt-dlp", root / "broken"));
    EXPECT_EQ(program_in_folder("yt-dlp", root / "linked"), root / "linked" / "yt-dlp");
    EXPECT_FALSE(first_program_in_folders("yt-dlp", {}));
    EXPECT_EQ(first_program_in_folders("yt-dlp", {root / "plain", root / "linked", root / "later"}),
              root / "linked" / "yt-dlp");

    // A relative entry never hits, even with the program right there.
    executable(root / "bin" / "yt-dlp");
    executable(root / "yt-dlp");
    test::ScopedEnvironment environment;
    std::error_code ignored;
    const auto before = fs::current_path();
    fs::current_path(root);
    environment.set("PATH", ".:bin:" + (root / "missing").string() + ":" + (root / "plain").string() + ":" +
                                (root / "later").string() + ":" + (root / "linked").string());
    EXPECT_EQ(program_on_path("yt-dlp"), root / "later" / "yt-dlp");
    EXPECT_EQ(path_folders().size(), 6u);
    fs::current_path(before);
    environment.set("PATH", "");
    EXPECT_FALSE(program_on_path("yt-dlp"));
    EXPECT_TRUE(path_folders().empty());
}

}  // namespace
}  // namespace harvel::platform

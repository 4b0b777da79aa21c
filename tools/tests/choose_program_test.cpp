// A program the user picks: recorded only when it answers with its version,
// gallery-dl only from 1.20.0 on, and a refusal leaves programs.json alone.

#include <gtest/gtest.h>

#include "tools/choose_program.h"
#include "tools/programs.h"
#include "tools/tests/proc_test_support.h"

namespace harvel::tools {
namespace {

namespace fs = std::filesystem;
using test::script;

// Small scripts play the programs, and what they print is their answer. The refusals run first,
// while no programs.json exists, so its absence proves that they recorded nothing.
TEST(ChooseProgram, OnlyAProgramThatAnswersIsRecorded) {
    harvel::testing::TempFolder tree;
    const fs::path tools = tree.path() / "tools";
    const auto old_one = script(tree.path() / "old/gallery-dl", "echo 1.19.9");
    const auto refused = set_program(tools, Tool::GalleryDl, old_one);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "gallery-dl 1.19.9 is too old: Harvel needs 1.20.0 or newer");
    EXPECT_FALSE(fs::exists(tools / "programs.json"));

    // Ends with success but prints nothing: a good exit code alone doesn't make it yt-dlp.
    const auto silent = script(tree.path() / "silent/yt-dlp", "exit 0");
    EXPECT_EQ(set_program(tools, Tool::YtDlp, silent).error().text(), "this program isn't yt-dlp");
    EXPECT_FALSE(fs::exists(tools / "programs.json"));

    // 1.20.0 is the lowest number accepted, and "master-dev" passes although it isn't a number.
    // Each choice replaces the one before, which leaves "master-dev" on record for the last check.
    for (const char* version : {"1.20.0", "master-dev"}) {
        const auto program = script(tree.path() / version / "gallery-dl", std::string("echo ") + version);
        const auto chosen = set_program(tools, Tool::GalleryDl, program);
        ASSERT_TRUE(chosen) << chosen.error().text();
        EXPECT_EQ(*chosen, (Installed{version, program}));
        EXPECT_EQ(Programs::load(tools).gallery_dl, chosen.value());
    }
    // Just the "6.1" of this longer line is recorded as the version.
    const auto ffmpeg = script(tree.path() / "ffmpeg/ffmpeg", "echo 'ffmpeg version 6.1 Copyright'");
    EXPECT_EQ(set_program(tools, Tool::Ffmpeg, ffmpeg).value(), (Installed{"6.1", ffmpeg}));
    EXPECT_EQ(Programs::load(tools).gallery_dl->version, "master-dev") << "the other choices stay";
}

}  // namespace
}  // namespace harvel::tools

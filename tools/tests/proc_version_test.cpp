// The version probe: the answers a program may give, and real runs of
// programs that answer, fail or take too long.

#include <gtest/gtest.h>

#include "tools/proc/version_probe.h"
#include "tools/tests/proc_test_support.h"

namespace harvel::tools {
namespace {

using namespace std::chrono_literals;
using test::script;

// Tests the version probe in two steps: first version_in_answer on fixed outputs, then
// probe_tool_version on small shell scripts that are really run. The first step pins what text
// counts as a version, the second that exit status and time limit matter too.
TEST(tools_proc_version, TheVersionInAnAnswer) {
    struct Case {
        Tool tool;
        std::string_view output;
        std::optional<std::string> version;
    };
    // Sixty-four characters is the longest version taken; one more and there is none.
    const std::string longest(64, '1');
    const std::string too_long(65, '1');
    // The first line that isn't blank is read, with its outer blanks cut. A version starts with a
    // letter or digit here, never "." or "-", and inner blanks, slashes and non-ASCII letters
    // spoil it. Only ffmpeg's answer has the words "ffmpeg version" before it, in that exact case.
    const Case cases[] = {
        {Tool::YtDlp, "2023.03.04\n", "2023.03.04"},
        {Tool::YtDlp, "\n  \n 2025.11.12 \nmore\n", "2025.11.12"},
        {Tool::GalleryDl, "1.25.3\n", "1.25.3"},
        {Tool::GalleryDl, "1.2/3\n", std::nullopt},
        {Tool::GalleryDl, "1.2-dev+g1~x_y\n", "1.2-dev+g1~x_y"},
        {Tool::Ffmpeg, "ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026\n", "5.1.9-0+deb12u1"},
        {Tool::Ffmpeg, "FFmpeg version 5.1\n", std::nullopt},
        {Tool::Ffmpeg, "ffmpeg version \n", std::nullopt},
        {Tool::YtDlp, "ffmpeg version 5.1", std::nullopt},
        {Tool::YtDlp, longest, longest},
        {Tool::YtDlp, too_long, std::nullopt},
        {Tool::YtDlp, ".5", std::nullopt},
        {Tool::YtDlp, "-5", std::nullopt},
        {Tool::YtDlp, "1 2", std::nullopt},
        {Tool::YtDlp, "1.é", std::nullopt},
        {Tool::YtDlp, "", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(version_in_answer(c.tool, c.output), c.version) << c.output;
}

TEST(tools_proc_version, OnlyAProgramThatAnswersInTimeIsTheTool) {
    harvel::testing::TempFolder tree;
    const auto answers = script(tree.path() / "answers", "printf '\\n2023.03.04\\n'");
    // Prints a good version but exits with 1, so the output alone must not be believed.
    const auto fails = script(tree.path() / "fails", "echo 2023.03.04; exit 1");
    // With exec the sleep takes the shell's place, so the process started is the one that sleeps.
    const auto slow = script(tree.path() / "slow", "exec /bin/sleep 30");
    EXPECT_EQ(probe_tool_version(Tool::YtDlp, answers), (Installed{"2023.03.04", answers}));
    for (const auto& program : {fails, slow, tree.path() / "missing"}) {
        // The limit is far below the script's 30 seconds, which keeps the test short.
        const auto probed = probe_tool_version(Tool::GalleryDl, program, 300ms);
        ASSERT_FALSE(probed) << program;
        EXPECT_EQ(probed.error().text(), "this program isn't gallery-dl");
    }
}

}  // namespace
}  // namespace harvel::tools

// Helper programs run to their end, or killed at the limit, on real shell
// scripts: their words gathered from both outputs, their exit codes told.

#include "platform/programs/wait_for_program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "testing/temp_folder.h"

namespace harvel::platform {
namespace {

namespace fs = std::filesystem;

class WaitForProgramTest : public ::testing::Test {
protected:
    // A freshly written file normally has no execute bit, so without the chmod the script could
    // not be started by its path.
    fs::path script(const std::string& name, const std::string& body) const {
        const fs::path path = tree.write(name, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
        return path;
    }
    harvel::testing::TempFolder tree;
};

TEST_F(WaitForProgramTest, BothOutputsGiveTheirWordsStandardOutputFirst) {
    // The line breaks and the indent before "three" must all shrink to single spaces, with none
    // left at the end.
    const fs::path program = script("words", "echo one\necho two >&2\necho '  three' >&2\n");
    EXPECT_EQ(wait_for_program(program, "--register"), "one two three");
}

TEST_F(WaitForProgramTest, TheArgumentReachesTheProgramAlone) {
    // `$#` counts the arguments, so "1:" shows that nothing was added to ours; `read` meets the
    // end of input at once and prints "eof" instead of waiting.
    const fs::path program = script("args", "echo \"$#:$1\"\nread line && echo read || echo eof\n");
    EXPECT_EQ(wait_for_program(program, "--repair"), "1:--repair eof") << "stdin is /dev/null";
}

TEST_F(WaitForProgramTest, ANonZeroExitIsAnErrorWithItsCodeAndOutput) {
    const fs::path silent = script("silent", "exit 2\n");
    // The error ends in ": " even when the program printed nothing.
    EXPECT_EQ(wait_for_program(silent, "--register"), std::unexpected(silent.string() + " --register: 2: "));
    const fs::path talking = script("talking", "echo refused\nexit 1\n");
    EXPECT_EQ(wait_for_program(talking, "--repair"), std::unexpected(talking.string() + " --repair: 1: refused"));
}

TEST_F(WaitForProgramTest, AMissingProgramSaysWhy) {
    const fs::path missing = tree.path() / "nothing";
    const auto result = wait_for_program(missing, "--register");
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with(missing.string() + ": ")) << result.error();
}

TEST_F(WaitForProgramTest, AMebibyteOfOutputIsReadWhole) {
    // 131072 lines of "abcdefg": more than any pipe holds.
    const fs::path program = script("big", "yes abcdefg | head -n 131072\n");
    const auto result = wait_for_program(program, "--register");
    ASSERT_TRUE(result) << result.error();
    // Each line is 8 bytes with its line break, 1048576 in all. A break between two words becomes
    // one space, which keeps the count; the last one is dropped, hence the minus 1.
    EXPECT_EQ(result->size(), 131072u * 8 - 1);
}

TEST_F(WaitForProgramTest, AHangIsKilledAtTwentySeconds) {
    // `exec` puts sleep in the shell's place, so the kill hits the sleeper itself and no child
    // stays behind holding the outputs open.
    const fs::path program = script("hang", "echo started\nexec sleep 600\n");
    const auto started = std::chrono::steady_clock::now();
    const auto result = wait_for_program(program, "--repair");
    // The word printed before the kill is not part of the error.
    EXPECT_EQ(result, std::unexpected(program.string() + " --repair: no answer in 20s"));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

}  // namespace
}  // namespace harvel::platform

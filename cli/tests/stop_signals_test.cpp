// A supervisor or a user's `kill` stops harvel-cli as Ctrl+C does: the
// download pauses with its sidecar, the command line ends with the exit
// code of a pause, no `harvel` is left behind, and `resume` finishes the
// file.

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/tests/cli_rig.h"
#include "engine/state/sidecar_paths.h"
#include "testing/temp_folder.h"

namespace harvel::cli {
namespace {

namespace fs = std::filesystem;
using rig::Ran;

// Far below the minute the throttled download would run on; a stop takes
// well under a second.
constexpr auto stop_limit = std::chrono::seconds(15);

using StopSignals = rig::CliRig;

TEST_F(StopSignals, ASignalToHarvelCliPausesTheDownload) {
    const std::string url = server->url("/file.bin");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const harvel::testing::TempFolder into;
        const fs::path destination = into.path() / "file.bin";
        const fs::path sidecar = engine::state_path(destination);
        knobs->rate = 20'000;
        auto child = spawn({"get", url, "-o", into.path(), "-c", "2"});
        const pid_t launcher = child.pid();
        ASSERT_TRUE(wait_for_output(child, "%")) << harvel::testing::read_file(log);
        ASSERT_TRUE(child.send_signal(signal));
        const std::optional<int> code = child.wait_for_exit(stop_limit);
        const std::string output = harvel::testing::read_file(log);
        fs::remove(log);
        ASSERT_TRUE(code) << "still running: " << output;
        EXPECT_EQ(*code, 0) << output;
        EXPECT_TRUE(output.ends_with("harvel-cli resume \"" + sidecar.string() + "\"\n")) << output;
        EXPECT_TRUE(rig::processes_with_argument("--cli=" + std::to_string(launcher)).empty());
        ASSERT_TRUE(fs::exists(sidecar));

        knobs->rate = 0;
        const Ran resumed = run({"resume", sidecar.string()});
        EXPECT_EQ(resumed.code, 0) << resumed.output;
        EXPECT_EQ(rig::sha256_of(destination), rig::source_sha256());
    }
}

}  // namespace
}  // namespace harvel::cli

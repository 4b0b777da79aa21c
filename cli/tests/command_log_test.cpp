// The log of `get`: QRV_LOG=engine=debug shows the engine's decisions on a
// server where one new request in four is slow, each slow connection's drop
// or the reason it was kept with its figures among them, on standard error
// and in the `--log` file (0600), without a password or a cookie's value;
// on a terminal each line stands under the progress line, never inside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/tests/cli_rig.h"
#include "testing/digest.h"
#include "testing/generated_body.h"
#include "testing/pty_process.h"

namespace harvel::cli {
namespace {

namespace fs = std::filesystem;
using rig::lines_of;
using rig::Ran;

constexpr std::uint64_t mixed_seed = 9;
constexpr std::uint64_t mixed_size = 16 * 1024 * 1024;

class CommandLog : public rig::CliRig {};

bool has(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> engine_lines(const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : lines_of(text)) {
        if (has(line, " engine: ")) found.push_back(line);
    }
    return found;
}

TEST_F(CommandLog, EngineDebugLinesShowTheSlowConnectionsOnStandardErrorAndInTheFile) {
    server->put("/mixed.bin", harvel::testing::Body::generated(mixed_seed, mixed_size));
    // 1 MiB/s, and a sixteenth of that for every fourth new request.
    std::string url = server->url("/mixed.bin?rate_pattern=1048576,65536,1048576,1048576");
    url.insert(url.find("//") + 2, "user:secret@");
    const fs::path log_file = logs.path() / "get.log";
    auto child = spawn_program({"/usr/bin/env", "QRV_LOG=engine=debug", HARVEL_CLI_PROGRAM, "get",
                                url, "-o", folder.path().string(), "-c", "8", "--log",
                                log_file.string(), "-H", "Cookie: id=topsecret"});
    const Ran ran = finish(child);
    ASSERT_EQ(ran.code, 0) << ran.output;
    EXPECT_EQ(rig::sha256_of(folder.path() / "mixed.bin"),
              harvel::testing::to_hex(harvel::testing::generated_sha256(mixed_seed, mixed_size)));

    struct stat status {};
    ASSERT_EQ(::stat(log_file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::string in_file = harvel::testing::read_file(log_file);
    const std::vector<std::string> logged = engine_lines(in_file);
    ASSERT_FALSE(logged.empty()) << ran.output;
    // The same lines on standard error, each whole and ended (here after
    // the progress text: the output is no terminal, so nothing is cleared).
    for (const std::string& line : logged) EXPECT_TRUE(has(ran.output, line + "\n")) << line;

    const auto any = [&](std::initializer_list<std::string_view> parts) {
        return std::ranges::any_of(logged, [&](const std::string& line) {
            return std::ranges::all_of(parts, [&](std::string_view part) { return has(line, part); });
        });
    };
    EXPECT_TRUE(any({"DEBUG", "download ", "over up to 8 connection(s)", "http://user@127.0.0.1"}))
        << in_file;
    EXPECT_TRUE(any({"split the row", "takes ["})) << in_file;
    // The slow connections: dropped, or kept for a reason, with the figures.
    EXPECT_TRUE(any({"dropped as much slower after", "MiB/s against a reference of"}) ||
                any({"kept though much slower after", "MiB/s against a reference of"}))
        << in_file;
    EXPECT_FALSE(has(ran.output, "secret")) << ran.output;
    EXPECT_FALSE(has(in_file, "secret")) << in_file;
}

TEST_F(CommandLog, OnATerminalEachLogLineClearsTheProgressLineWhichComesBackBelowIt) {
    // Slow enough for progress lines to stand while the engine logs.
    knobs->rate = 500'000;
    auto terminal = harvel::testing::PtyProcess::spawn(
        {"/usr/bin/env", "QRV_LOG=engine=debug", HARVEL_CLI_PROGRAM, "get",
         server->url("/file.bin"), "-o", folder.path().string(), "-c", "4"});
    ASSERT_TRUE(terminal) << terminal.error();
    ASSERT_EQ(terminal->wait_for_exit(rig::run_limit), 0) << terminal->output();
    const std::string& shown = terminal->output();
    std::size_t under_progress = 0;
    for (std::size_t at = shown.find(" engine: "); at != std::string::npos;
         at = shown.find(" engine: ", at + 1)) {
        // A line starts on a fresh line, or where it cleared the progress
        // line that stood there; never after the progress line's text.
        const std::size_t feed = shown.rfind('\n', at);
        const std::size_t back = shown.rfind('\r', at);
        if (back == std::string::npos || (feed != std::string::npos && feed > back)) continue;
        ASSERT_EQ(shown.compare(back, 4, "\r\x1b[K"), 0) << shown.substr(back, at - back + 40);
        ++under_progress;
        // And the progress line is drawn again below it.
        const std::size_t end = shown.find('\n', at);
        ASSERT_NE(end, std::string::npos) << shown;
        EXPECT_EQ(shown.compare(end + 1, 1, "\r"), 0) << shown.substr(at, 200);
    }
    EXPECT_GT(under_progress, 0u) << shown;
}

TEST_F(CommandLog, ALogFileThatCannotBeWrittenFailsTheCommandBeforeItStarts) {
    const fs::path log_file = folder.path() / "missing" / "get.log";
    const Ran ran = run({"get", server->url("/file.bin"), "-o", folder.path().string(), "--log",
                         log_file.string()});
    EXPECT_EQ(ran.code, 1) << ran.output;
    EXPECT_TRUE(has(ran.output, "the log file " + log_file.string() + " cannot be written"))
        << ran.output;
    EXPECT_FALSE(fs::exists(folder.path() / "file.bin"));
}

}  // namespace
}  // namespace harvel::cli

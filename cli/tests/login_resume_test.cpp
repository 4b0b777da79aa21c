// A password in the address of `get`: it reaches the server, no output of
// the command line shows it, and `resume`, whose sidecar keeps none, asks
// the user for it at the terminal or says that it is needed.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/tests/cli_rig.h"
#include "engine/state/sidecar_paths.h"
#include "testing/ftp_servers.h"
#include "testing/generated_body.h"
#include "testing/pty_process.h"
#include "testing/temp_folder.h"

namespace harvel::cli {
namespace {

namespace fs = std::filesystem;
using rig::Ran;

constexpr std::string_view user = "anna";
constexpr std::string_view password = "s3cret-pw";
// Basic, then "anna:s3cret-pw" in Base64.
constexpr std::string_view authorization = "Basic YW5uYTpzM2NyZXQtcHc=";
// Per connection; the paused download has one.
constexpr std::uint64_t ftp_rate = 100'000;

constexpr std::string_view password_needed =
    "the server wants the password of anna, which the state file does not keep: run `resume` in "
    "a terminal to type it";

class LoginResume : public rig::CliRig {
protected:
    void SetUp() override {
        rig::CliRig::SetUp();
        knobs->authorization = std::string(authorization);
        auto started = harvel::testing::FtpFaultServer::start(
            {.user = std::string(user), .password = std::string(password), .rate = ftp_rate});
        ASSERT_TRUE(started) << started.error();
        ftp = std::move(*started);
        ftp->put("file.bin", harvel::testing::generated_bytes(
                                 rig::seed, 0, static_cast<std::size_t>(rig::file_size)));
    }

    // The address of the file on each server, with the login in it.
    std::vector<std::string> addresses() const {
        const std::string login = std::string(user) + ":" + std::string(password) + "@";
        std::string http = server->url("/file.bin");
        std::string on_ftp = ftp->url("/file.bin");
        http.insert(http.find("//") + 2, login);
        on_ftp.insert(on_ftp.find("//") + 2, login);
        return {http, on_ftp};
    }

    // Starts `url` into `into` and pauses it; the sidecar's path.
    fs::path paused_download(const std::string& url, const fs::path& into) {
        knobs->rate = 100'000;
        auto child =
            spawn_program({HARVEL_APP_PROGRAM, "--cli", "get", url, "-o", into, "-c", "1"});
        EXPECT_TRUE(wait_for_output(child, "%")) << harvel::testing::read_file(log);
        child.send_signal(SIGINT);
        const Ran paused = finish(child);
        knobs->rate = 0;
        EXPECT_EQ(paused.code, 0) << paused.output;
        EXPECT_EQ(paused.output.find(password), std::string::npos) << paused.output;
        const fs::path sidecar = engine::state_path(into / "file.bin");
        EXPECT_TRUE(fs::exists(sidecar));
        EXPECT_EQ(harvel::testing::read_file(sidecar).find(password), std::string::npos);
        return sidecar;
    }

    std::unique_ptr<harvel::testing::FtpFaultServer> ftp;
};

TEST_F(LoginResume, WithoutATerminalResumeSaysThatThePasswordIsNeeded) {
    for (const std::string& url : addresses()) {
        SCOPED_TRACE(url);
        const harvel::testing::TempFolder into;
        const fs::path sidecar = paused_download(url, into.path());
        const Ran text = run({"resume", sidecar.string()});
        EXPECT_EQ(text.code, 1) << text.output;
        EXPECT_TRUE(text.output.ends_with("Error: " + std::string(password_needed) + "\n"))
            << text.output;
        const Ran json = run({"--json", "resume", sidecar.string()});
        EXPECT_EQ(json.code, 1) << json.output;
        EXPECT_EQ(rig::lines_of(json.output).back(),
                  nlohmann::json({{"error", password_needed}}).dump());
        EXPECT_TRUE(fs::exists(sidecar));
    }
}

TEST_F(LoginResume, AtATerminalResumeAsksForThePasswordWithoutEcho) {
    for (const std::string& url : addresses()) {
        SCOPED_TRACE(url);
        const harvel::testing::TempFolder into;
        const fs::path sidecar = paused_download(url, into.path());
        auto terminal =
            harvel::testing::PtyProcess::spawn({HARVEL_CLI_PROGRAM, "resume", sidecar.string()});
        ASSERT_TRUE(terminal) << terminal.error();
        ASSERT_TRUE(terminal->read_until("password for anna at 127.0.0.1: ", rig::run_limit))
            << terminal->output();
        ASSERT_TRUE(terminal->type(std::string(password) + "\n"));
        const std::optional<int> code = terminal->wait_for_exit(rig::run_limit);
        EXPECT_EQ(code, 0) << terminal->output();
        EXPECT_EQ(terminal->output().find(password), std::string::npos) << terminal->output();
        EXPECT_EQ(rig::sha256_of(into.path() / "file.bin"), rig::source_sha256());
    }
}

}  // namespace
}  // namespace harvel::cli

// Fresh FTP downloads from Download::start to the finished file: segments
// over restarted retrievals, one stream when the server gives no size or
// cannot restart, retries of a busy server and the log that explains them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"
#include "engine/tests/rig/download.h"
#include "testing/ftp_servers.h"

namespace harvel::engine {
namespace {

using test::file_size;
using test::log_of;
using test::seed;
using test::sha256_hex;
using test::source_sha256;
using harvel::testing::FtpFaults;
using harvel::testing::FtpFaultServer;
using harvel::testing::FtpSecurity;
using harvel::testing::VsftpdServer;

using FtpDownload = test::DownloadRig;

std::string source() { return harvel::testing::generated_bytes(seed, 0, file_size); }

TEST_F(FtpDownload, EveryKindOfServerGivesTheFile) {
    for (const FtpSecurity security :
         {FtpSecurity::Plain, FtpSecurity::ExplicitTls, FtpSecurity::ImplicitTls}) {
        SCOPED_TRACE(static_cast<int>(security));
        auto server = VsftpdServer::start(security);
        ASSERT_TRUE(server) << server.error();
        (*server)->put("file.bin", source());
        DownloadOptions with_roots = options();
        with_roots.extra_roots.push_back((*server)->ca_der());
        auto handle = start(into_folder((*server)->url("/file.bin")), with_roots);
        const TaskResult result = wait(handle);
        const auto log = log_of(handle);
        ASSERT_TRUE(result) << result.error().text() << "\ndownload log:\n"
                            << ::testing::PrintToString(log) << "\nserver log:\n" << (*server)->log();
        EXPECT_EQ(sha256_hex(harvel::testing::read_file(result->path)), source_sha256());
        const std::string kind = security == FtpSecurity::Plain ? "FTP" : "FTPS";
        EXPECT_NE(std::find(log.begin(), log.end(),
                            "Connected to 127.0.0.1 (" + kind + "), size 1.43 MB"),
                  log.end());
        std::filesystem::remove(result->path);
    }
}

// An FTP server that sends its data and then stays quiet for seconds before
// its closing reply holds back no HTTP download of the same process.
TEST_F(FtpDownload, ASilentFtpServerDoesNotHoldBackHttpDownloads) {
    auto ftp = FtpFaultServer::start({.late_226 = 6});
    ASSERT_TRUE(ftp.has_value()) << ftp.error();
    (*ftp)->put("small.bin", source().substr(0, 10'000));
    DownloadOptions one_stream = options();
    one_stream.connections = 1;
    auto quiet = start(into_folder((*ftp)->url("/small.bin")), one_stream);
    // Once the FTP data is on the disk, the server is in its silence.
    while (Download::snapshot(quiet).downloaded < 10'000) std::this_thread::yield();

    const auto started = std::chrono::steady_clock::now();
    auto http = start(into_folder(server->url("/file.bin?rate=1500000")), one_stream);
    const TaskResult fetched = wait(http);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(fetched) << fetched.error().text();
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(fetched->path)), source_sha256());
    // About one second at that rate; the FTP server's silence lasts six.
    EXPECT_LT(took, std::chrono::seconds(4));
    Download::cancel(quiet);
    wait(quiet);
}

TEST_F(FtpDownload, ServersThatDoNotHelpStillGiveTheFile) {
    struct Case {
        const char* name;
        FtpFaults faults;
        std::optional<std::uint8_t> resumable;  // none: as the timing goes
    };
    const Case cases[] = {
        // The server still restarts retrievals, so the download can resume.
        {"no size: one stream", FtpFaults{.no_size = true}, 1},
        // The first retrieval may fill the file before a restart is tried.
        {"no restart", FtpFaults{.rest_refusal = 502}, std::nullopt},
        {"busy at first", FtpFaults{.busy_logins = 2}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = FtpFaultServer::start(c.faults);
        ASSERT_TRUE(server) << server.error();
        (*server)->put("file.bin", source());
        auto handle = start(into_folder((*server)->url("/file.bin")), options());
        const TaskResult result = wait(handle);
        ASSERT_TRUE(result) << result.error().text();
        EXPECT_EQ(sha256_hex(harvel::testing::read_file(result->path)), source_sha256());
        if (c.resumable) {
            EXPECT_EQ(Download::snapshot(handle).resumable, *c.resumable);
        }
        EXPECT_FALSE(std::filesystem::exists(state_path(result->path)));
        std::filesystem::remove(result->path);
    }
}

TEST_F(FtpDownload, ABusyServerIsAskedAgainWhileRetriesAreLeft) {
    for (const std::uint32_t retries : {5u, 2u}) {
        SCOPED_TRACE(retries);
        auto server = FtpFaultServer::start(FtpFaults{.busy_logins = 3});
        ASSERT_TRUE(server) << server.error();
        (*server)->put("file.bin", source());
        DownloadOptions few = options();
        few.retries = retries;
        auto handle = start(into_folder((*server)->url("/file.bin")), few);
        const TaskResult result = wait(handle);
        const auto log = log_of(handle);
        // Only the busy answers count: a test server under load can also
        // drop a connection, and that one is asked again too.
        const auto retried = std::count_if(log.begin(), log.end(), [](const std::string& line) {
            return line.starts_with("Connection 1: ") && line.contains("answered 421") &&
                   line.ends_with("; retrying");
        });
        if (retries == 5) {
            ASSERT_TRUE(result) << result.error().text();
            EXPECT_EQ(retried, 3);
            std::filesystem::remove(result->path);
        } else {
            ASSERT_FALSE(result);
            const auto* reply = result.error().get<DownloadError::FtpReply>();
            ASSERT_NE(reply, nullptr) << result.error().text();
            EXPECT_EQ(reply->code, 421u);
            EXPECT_EQ(retried, 2);
        }
    }
}

TEST_F(FtpDownload, AStopDuringTheRetryPauseEndsTheDownload) {
    auto server = FtpFaultServer::start(FtpFaults{.busy_logins = 100});
    ASSERT_TRUE(server) << server.error();
    (*server)->put("file.bin", source());
    DownloadOptions patient = options();
    // Far longer than the test: only the stop can end the pause.
    patient.retry_delay = std::chrono::hours(1);
    auto handle = start(into_folder((*server)->url("/file.bin")), patient);
    const auto retrying = [&] {
        const auto log = log_of(handle);
        return std::any_of(log.begin(), log.end(),
                           [](const std::string& line) { return line.ends_with("; retrying"); });
    };
    while (!retrying()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Download::cancel(handle);
    const TaskResult result = wait(handle);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<DownloadError::Cancelled>()) << result.error().text();
    EXPECT_EQ(Download::snapshot(handle).status, DownloadStatus::Stopped);
}

// A download stopped half-way: the first half of the part file is written
// and the sidecar says so.
std::filesystem::path half_done(const std::filesystem::path& folder, const std::string& address,
                                std::uint64_t saved_size) {
    const std::filesystem::path destination = folder / "file.bin";
    std::string part = source().substr(0, file_size / 2);
    part.resize(file_size, '\0');
    harvel::testing::write_file(part_path(destination), part);
    ResumeState state;
    state.url = address;
    state.final_url = address;
    state.dest = destination;
    state.size = saved_size;
    state.segments = {SavedSegment{0, file_size / 2, file_size / 2},
                      SavedSegment{file_size / 2, file_size / 2, file_size}};
    EXPECT_TRUE(state.save(state_path(destination)));
    return destination;
}

TEST_F(FtpDownload, AResumeRestartsWhatIsLeftAndRefusesAChangedFile) {
    auto server = FtpFaultServer::start({});
    ASSERT_TRUE(server) << server.error();
    (*server)->put("file.bin", source());
    const std::string address = (*server)->url("/file.bin");

    const std::filesystem::path destination = half_done(folder.path(), address, file_size);
    auto handle = Download::resume(runtime->executor(), state_path(destination), {}, options());
    ASSERT_TRUE(handle) << handle.error().text();
    const TaskResult result = wait(*handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(destination)), source_sha256());
    EXPECT_FALSE(commands_named((*server)->commands(), "REST").empty());

    std::filesystem::remove(destination);
    // The server's file is no longer the size the sidecar saved.
    const std::filesystem::path changed = half_done(folder.path(), address, file_size + 1);
    std::filesystem::resize_file(part_path(changed), file_size + 1);
    auto again = Download::resume(runtime->executor(), state_path(changed), {}, options());
    ASSERT_TRUE(again);
    const TaskResult refused = wait(*again);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "the file changed on the server");
}

}  // namespace
}  // namespace harvel::engine

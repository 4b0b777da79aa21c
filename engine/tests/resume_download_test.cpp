// A stopped download resumed from its sidecar: the checks that the sidecar
// and part file still belong to the destination, the finished file found in
// place, a changed file on the server, and a resume that completes the file.

#include <gtest/gtest.h>

#include <asio/post.hpp>
#include <future>

#include <filesystem>
#include <thread>

#include "engine/naming/destination_claim.h"
#include "engine/state/sidecar_paths.h"
#include "engine/tests/rig/download.h"
#include "testing/ftp_servers.h"
#include "testing/nginx_server.h"
#include "testing/route_options.h"

namespace harvel::engine {
namespace {

using test::file_size;
using test::log_of;
using test::sha256_hex;
using test::source_sha256;

class ResumeDownload : public test::DownloadRig {
protected:
    // A download of the served file stopped once some of it is on disk;
    // answers the destination.
    std::filesystem::path stopped_download(std::string address = {},
                                           std::optional<DownloadOptions> with = std::nullopt) {
        if (address.empty()) address = server->url("/file.bin?rate=200000");
        const std::filesystem::path destination = folder.path() / "file.bin";
        auto handle = start(DownloadRequest{test::url_of(address),
                                            Destination{Destination::ExactFile{destination}},
                                            {}},
                            with.value_or(options()));
        while (Download::snapshot(handle).downloaded < 100'000) std::this_thread::yield();
        Download::cancel(handle);
        const TaskResult stopped = wait(handle);
        EXPECT_FALSE(stopped);
        EXPECT_TRUE(std::filesystem::exists(state_path(destination)));
        return destination;
    }

    std::expected<DownloadHandle, DownloadError> resume(const std::filesystem::path& sidecar) {
        return Download::resume(runtime->executor(), sidecar, {}, options());
    }

    // The requests a resume that completes the file byte-exact sends.
    std::vector<harvel::testing::RequestRecord> completing_requests(
        const std::filesystem::path& destination, const DownloadOptions& with) {
        const std::size_t before = server->requests().size();
        auto handle = Download::resume(runtime->executor(), state_path(destination), {}, with);
        EXPECT_TRUE(handle) << handle.error().text();
        if (!handle) return {};
        const TaskResult result = wait(*handle);
        EXPECT_TRUE(result) << result.error().text();
        EXPECT_EQ(sha256_hex(harvel::testing::read_file(destination)), source_sha256());
        auto requests = server->requests();
        requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_FALSE(requests.empty());
        return requests;
    }

    // The resume's end: its result's error text, or "" on success.
    std::string resume_failure(const std::filesystem::path& sidecar) {
        auto handle = resume(sidecar);
        if (!handle) return handle.error().text();
        const TaskResult result = wait(*handle);
        return result ? std::string() : result.error().text();
    }
};

TEST_F(ResumeDownload, CompletesTheFileWithTheSourceBytes) {
    const std::filesystem::path destination = stopped_download();
    auto handle = resume(state_path(destination));
    ASSERT_TRUE(handle) << handle.error().text();
    const TaskResult result = wait(*handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(result->path, destination);
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(destination)), source_sha256());
    EXPECT_FALSE(std::filesystem::exists(state_path(destination)));
    const auto log = log_of(*handle);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(log.front().starts_with("Resuming: ")) << log.front();
    EXPECT_TRUE(log.front().ends_with(" on disk, from 127.0.0.1")) << log.front();
    EXPECT_EQ(Download::snapshot(*handle).status, DownloadStatus::Complete);
}

TEST_F(ResumeDownload, AProxyScriptIsAskedOffTheRuntimesThreads) {
    const std::filesystem::path destination = stopped_download();
    // One worker thread: a script evaluated on it would hold every task back.
    test::settle_transfer_thread();
    runtime.emplace(1);
    DownloadOptions slow_script = options();
    slow_script.proxy.mode = ProxyChoice::Script{std::make_shared<const std::string>(
        "function FindProxyForURL(url, host) {\n"
        "    var start = Date.now();\n"
        "    while (Date.now() - start < 1500) {}\n"
        "    return \"DIRECT\";\n"
        "}\n")};
    auto handle = Download::resume(runtime->executor(), state_path(destination), {}, slow_script);
    ASSERT_TRUE(handle) << handle.error().text();

    // Tasks posted while the resume asks the script still get the thread:
    // none waits anywhere near the script's 1.5 s.
    std::chrono::steady_clock::duration longest{};
    const auto watch_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    while (std::chrono::steady_clock::now() < watch_until) {
        const auto posted = std::chrono::steady_clock::now();
        std::promise<void> ran;
        asio::post(runtime->executor(), [&] { ran.set_value(); });
        ran.get_future().wait();
        longest = std::max(longest, std::chrono::steady_clock::now() - posted);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_LT(longest, std::chrono::milliseconds(1000));

    const TaskResult result = wait(*handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(destination)), source_sha256());
}

TEST_F(ResumeDownload, ASidecarAwayFromItsFileDoesNotBelong) {
    const std::filesystem::path destination = stopped_download();
    const std::filesystem::path moved = folder.path() / "other.bin.qrv.json";
    std::filesystem::rename(state_path(destination), moved);
    EXPECT_EQ(resume_failure(moved),
              "cannot resume: " + moved.string() + ": does not belong to the file it names");
}

TEST_F(ResumeDownload, ThePartFileMustBeThereAtItsFullSize) {
    const std::filesystem::path destination = stopped_download();
    const std::filesystem::path sidecar = state_path(destination);
    std::filesystem::resize_file(part_path(destination), file_size + 1);
    EXPECT_EQ(resume_failure(sidecar),
              "cannot resume: " + sidecar.string() + ": part file has the wrong size");
    std::filesystem::remove(part_path(destination));
    EXPECT_TRUE(resume_failure(sidecar).starts_with("cannot resume: " + sidecar.string() +
                                                    ": part file: "));
}

TEST_F(ResumeDownload, AFileAlreadyInPlaceIsCompleteWithoutARequest) {
    const std::filesystem::path destination = stopped_download();
    std::filesystem::rename(part_path(destination), destination);
    const std::size_t requests = server->counters().requests;
    auto handle = resume(state_path(destination));
    ASSERT_TRUE(handle);
    const TaskResult result = wait(*handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(result->size, file_size);
    EXPECT_EQ(server->counters().requests, requests);
    EXPECT_FALSE(std::filesystem::exists(state_path(destination)));
}

TEST_F(ResumeDownload, AFileAlreadyInPlaceIsCheckedAgainstAKnownChecksum) {
    const std::filesystem::path destination = stopped_download();
    std::filesystem::rename(part_path(destination), destination);
    DownloadOptions wrong = options();
    wrong.checksum = Hash::parse("sha256:" + std::string(64, '0')).value();
    auto handle = Download::resume(runtime->executor(), state_path(destination), {}, wrong);
    ASSERT_TRUE(handle);
    const TaskResult result = wait(*handle);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<DownloadError::ChecksumMismatch>());
    EXPECT_TRUE(std::filesystem::exists(state_path(destination)));
}

TEST_F(ResumeDownload, AFileChangedOnTheServerIsRefused) {
    harvel::testing::RouteOptions first;
    first.etag = "\"one\"";
    server->set_route("/file.bin", first);
    const std::filesystem::path destination = stopped_download();
    harvel::testing::RouteOptions changed;
    changed.etag = "\"two\"";
    server->set_route("/file.bin", changed);
    EXPECT_EQ(resume_failure(state_path(destination)), "the file changed on the server");
    EXPECT_TRUE(std::filesystem::exists(part_path(destination)));
}

TEST_F(ResumeDownload, RangesInAnotherCodingThanTheBytesOnDiskAreNotWritten) {
    const std::filesystem::path destination = stopped_download();
    harvel::testing::RouteOptions gzipped;
    gzipped.range_faults.gzip = true;
    server->set_route("/file.bin", gzipped);
    EXPECT_EQ(resume_failure(state_path(destination)), "the server does not support ranges");
}

// The sidecar keeps no password; the caller gives it back for the resume.
TEST_F(ResumeDownload, ALoginIsGivenBackToTheAddress) {
    server->set_request_hook([](const harvel::testing::RequestContext& request,
                                harvel::testing::RouteOptions& route) {
        // "user:secret"
        if (request.head.header("Authorization") != "Basic dXNlcjpzZWNyZXQ=") route.status = 401;
    });
    std::string address = server->url("/file.bin?rate=200000");
    address.insert(address.find("://") + 3, "user:secret@");
    const std::filesystem::path destination = stopped_download(address);
    const std::string sidecar_text = harvel::testing::read_file(state_path(destination));
    EXPECT_EQ(sidecar_text.find("secret"), std::string::npos);

    EXPECT_EQ(resume_failure(state_path(destination)).find("401") != std::string::npos, true);
    auto handle = Download::resume(runtime->executor(), state_path(destination), {}, options(),
                                   Login{"user", "secret"});
    ASSERT_TRUE(handle);
    const TaskResult result = wait(*handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(destination)), source_sha256());
}

TEST_F(ResumeDownload, AnHttpsDownloadFromNginxResumes) {
    harvel::testing::TempFolder www;
    harvel::testing::write_file(www.path() / "file.bin",
                                harvel::testing::generated_bytes(test::seed, 0, file_size));
    auto nginx = harvel::testing::NginxServer::start(www.path(), {.limit_rate = 200'000});
    ASSERT_TRUE(nginx) << nginx.error();
    DownloadOptions with_roots = options();
    with_roots.extra_roots.push_back((*nginx)->ca_der());
    const std::filesystem::path destination =
        stopped_download((*nginx)->https_url("/file.bin"), with_roots);

    auto handle = Download::resume(runtime->executor(), state_path(destination), {}, with_roots);
    ASSERT_TRUE(handle) << handle.error().text();
    const TaskResult result = wait(*handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(destination)), source_sha256());
    EXPECT_FALSE(std::filesystem::exists(state_path(destination)));
}

// A site that lets only a browser-like request through: the download ran
// on the browser-like client, and its resume goes on there.
TEST_F(ResumeDownload, ADownloadOnTheBrowserLikeClientResumesOnIt) {
    server->set_request_hook([](const harvel::testing::RequestContext& request,
                                harvel::testing::RouteOptions& route) {
        if (!request.head.header("Sec-Fetch-Mode")) {
            route.status = 403;
            route.extra_headers.push_back(harvel::testing::Header{"cf-mitigated", "challenge"});
        }
    });
    const std::filesystem::path destination = stopped_download();
    EXPECT_NE(harvel::testing::read_file(state_path(destination)).find("\"browser_like\": true"),
              std::string::npos);
    for (const auto& request : completing_requests(destination, options()))
        EXPECT_TRUE(request.head.header("Sec-Fetch-Mode").has_value()) << request.head.target;
}

// A site that refuses browsers' agents took the program's own: the resume
// asks with that agent from its first request.
TEST_F(ResumeDownload, TheProgramsOwnAgentStaysWhenTheDownloadSwitchedToIt) {
    constexpr std::string_view program_agent = "Harvel/1.0";
    server->set_request_hook([&](const harvel::testing::RequestContext& request,
                                 harvel::testing::RouteOptions& route) {
        if (request.head.header("User-Agent") != program_agent) route.status = 403;
    });
    DownloadOptions with_fallback = options();
    with_fallback.fallback_agent = std::string(program_agent);
    const std::filesystem::path destination = stopped_download({}, with_fallback);
    for (const auto& request : completing_requests(destination, with_fallback))
        EXPECT_EQ(request.head.header("User-Agent"), program_agent) << request.head.target;
}

// MDTM answers a minute later on every new connection: the resume's
// connection finds the file changed.
TEST_F(ResumeDownload, AnFtpFileWithAnotherModificationTimeIsRefused) {
    auto ftp = harvel::testing::FtpFaultServer::start({.mdtm_step = 60, .rate = 200'000});
    ASSERT_TRUE(ftp.has_value()) << ftp.error();
    (*ftp)->put("file.bin", harvel::testing::generated_bytes(test::seed, 0, file_size));
    const std::filesystem::path destination = stopped_download((*ftp)->url("/file.bin"));
    EXPECT_EQ(resume_failure(state_path(destination)), "the file changed on the server");
    EXPECT_TRUE(std::filesystem::exists(part_path(destination)));
}

TEST_F(ResumeDownload, TheSidecarMustBeReadable) {
    const std::filesystem::path sidecar = folder.path() / "broken.bin.qrv.json";
    harvel::testing::write_file(sidecar, "{ not json");
    EXPECT_TRUE(resume_failure(sidecar).starts_with("cannot resume: " + sidecar.string()));
    const std::filesystem::path nowhere = folder.path() / "gone" / "x.bin.qrv.json";
    const auto handle = resume(nowhere);
    ASSERT_FALSE(handle);
    const auto* unavailable = handle.error().get<DownloadError::FolderUnavailable>();
    ASSERT_NE(unavailable, nullptr);
    EXPECT_EQ(unavailable->path, folder.path() / "gone");
}

}  // namespace
}  // namespace harvel::engine

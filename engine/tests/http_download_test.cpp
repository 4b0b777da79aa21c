// A fresh download from Download::start to the finished file, against the
// loopback server and nginx: segments, one stream, the fall-back when the
// server refuses ranges after all, names, checksums and stopping.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/runtime.h"
#include "engine/async/task_join.h"
#include "engine/naming/destination_claim.h"
#include "engine/state/sidecar_paths.h"
#include "engine/tests/rig/download.h"
#include "engine/tests/rig/request_step.h"
#include "testing/digest.h"
#include "testing/generated_body.h"
#include "testing/http_server.h"
#include "testing/nginx_server.h"
#include "testing/route_options.h"
#include "testing/temp_folder.h"

namespace harvel::engine {
namespace {

using harvel::testing::Body;
using test::log_of;
using test::sha256_hex;
using test::source_sha256;
using test::seed;
using test::file_size;

using HttpDownload = test::DownloadRig;

TEST_F(HttpDownload, SegmentsFillTheFileAndTheTaskRecordsTheEnd) {
    // Slow enough per connection that the other connections' ranges are
    // answered before the first connection alone could bring the file.
    auto handle = start(into_folder(server->url("/file.bin?rate=3000000")), options());
    const DownloadSnapshot first = Download::snapshot(handle);
    EXPECT_EQ(first.status, DownloadStatus::Starting);
    EXPECT_FALSE(first.size.has_value());
    EXPECT_EQ(first.resumable, 2);

    const TaskResult result = wait(handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(result->path, folder.path() / "file.bin");
    EXPECT_EQ(result->size, file_size);
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(result->path)), source_sha256());
    EXPECT_FALSE(std::filesystem::exists(part_path(result->path)));
    EXPECT_FALSE(std::filesystem::exists(state_path(result->path)));
    EXPECT_FALSE(is_destination_claimed(result->path));

    const DownloadSnapshot last = Download::snapshot(handle);
    EXPECT_EQ(last.status, DownloadStatus::Complete);
    EXPECT_EQ(last.path, result->path);
    EXPECT_EQ(last.resumable, 1);
    EXPECT_EQ(log_of(handle).back(), "Complete: " + result->path.string());
}

// Each answer ends the way the case says; the file is the source in every
// case.
TEST_F(HttpDownload, ServersThatDoNotHelpStillGiveTheFile) {
    struct Case {
        std::string query;
        std::optional<std::uint8_t> resumable;  // 0 no, 1 yes; none: as the timing goes
        bool never_segmented;    // no segment table was ever installed
    };
    const Case cases[] = {
        {"?framing=chunked", 0, true},          // no length: one stream, no sidecar
        {"?cut=400000", std::nullopt, false},              // connections cut: retried
        {"?rate_conn=1&rate=200000", std::nullopt, false}, // one slow connection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const std::string name = "file" + std::to_string(&c - cases) + ".bin";
        auto request = DownloadRequest{test::url_of(server->url("/file.bin" + c.query)),
                                       Destination{Destination::ExactFile{folder.path() / name}},
                                       {}};
        auto handle = start(std::move(request), options());
        const TaskResult result = wait(handle);
        ASSERT_TRUE(result) << result.error().text();
        EXPECT_EQ(sha256_hex(harvel::testing::read_file(result->path)), source_sha256());
        const DownloadSnapshot last = Download::snapshot(handle);
        if (c.resumable) {
            EXPECT_EQ(last.resumable, *c.resumable);
        }
        if (c.never_segmented) {
            EXPECT_FALSE(handle.shared->planner.installed());
        }
        EXPECT_FALSE(std::filesystem::exists(state_path(result->path)));
    }
}

// The first connection is answered with ranges and is slow; every later one
// gets the whole file for its range. The later ones give up their rows, and
// the first connection, which had the file from byte 0, brings the rest.
TEST_F(HttpDownload, ConnectionsRefusedRangesLeaveTheFirstToFinishAlone) {
    server->set_request_hook([](const harvel::testing::RequestContext& request,
                                harvel::testing::RouteOptions& route) {
        if (request.connection == 0) {
            route.rate = 1'000'000;
        } else {
            route.ranges = false;
        }
    });
    auto handle = start(into_folder(server->url("/file.bin")), options());
    const TaskResult result = wait(handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(result->path)), source_sha256());
    std::size_t on_first = 0;
    std::size_t later = 0;
    for (const auto& request : server->requests()) {
        if (request.connection == 0) {
            ++on_first;
        } else {
            ++later;
            // No later request starts the file over.
            EXPECT_NE(request.head.header("Range").value_or("bytes=0-"), "bytes=0-");
        }
    }
    EXPECT_EQ(on_first, 1u);
    EXPECT_GE(later, 1u);
}

// One stream cannot resume: a connection the server drops is tried again
// from byte 0, the first request's retry rules counting the attempts.
TEST_F(HttpDownload, AStreamCutShortStartsAgainFromTheStart) {
    struct Case {
        const char* query;  // the file as one stream: no ranges, or no size
        std::size_t cut_requests;
        bool finishes;
        // Without a length only a reset tells a cut from the body's end.
        harvel::testing::CutKind cut = harvel::testing::CutKind::Fin;
    };
    const Case cases[] = {{"ranges=0", 2, true},
                          {"ranges=0&framing=close", 1, true, harvel::testing::CutKind::Reset},
                          {"ranges=0", 99, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query) + ", cut " + std::to_string(c.cut_requests));
        const std::size_t asked_before = server->requests().size();
        auto asked = std::make_shared<std::atomic<std::size_t>>(0);
        server->set_request_hook([c, asked](const harvel::testing::RequestContext&,
                                            harvel::testing::RouteOptions& route) {
            if (asked->fetch_add(1) < c.cut_requests) {
                route.cut = harvel::testing::Cut{.after = file_size / 3, .kind = c.cut};
            }
        });
        DownloadOptions shown = options();
        shown.retries = 3;
        auto handle = start(into_folder(server->url(std::string("/file.bin?") + c.query)), shown);
        const TaskResult result = wait(handle);
        if (c.finishes) {
            ASSERT_TRUE(result) << result.error().text();
            EXPECT_EQ(sha256_hex(harvel::testing::read_file(result->path)), source_sha256());
        } else {
            ASSERT_FALSE(result);
            EXPECT_TRUE(result.error().is_transient()) << result.error().text();
            EXPECT_GE(server->requests().size() - asked_before, 4u) << "the first try and 3 retries";
        }
        server->set_request_hook({});
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) std::filesystem::remove(entry);
    }
}

TEST_F(HttpDownload, ContentDispositionNamesTheFileInAFolder) {
    auto handle = start(
        into_folder(server->url("/file.bin?content_disposition=attachment%3B%20filename%3D%22"
                                "report%202026.pdf%22")),
        options());
    const TaskResult result = wait(handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(result->path, folder.path() / "report 2026.pdf");
}

// What lies where a download's sidecar would go is never written over nor
// removed: the download takes the next free name.
TEST_F(HttpDownload, ASidecarPlaceTakenMovesTheDownloadToAFreeName) {
    const std::filesystem::path mine = folder.write("file.bin.qrv.json", "my notes");
    harvel::testing::TempFolder elsewhere;
    const std::filesystem::path target = elsewhere.write("kept.txt", "kept");
    std::filesystem::create_symlink(target, folder.path() / "file (1).bin.qrv.json");

    auto handle = start(into_folder(server->url("/file.bin?rate=3000000")), options());
    const TaskResult result = wait(handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(result->path, folder.path() / "file (2).bin");
    EXPECT_EQ(harvel::testing::read_file(mine), "my notes");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "file (1).bin.qrv.json"));
    EXPECT_EQ(harvel::testing::read_file(target), "kept");
}

TEST_F(HttpDownload, ADiskErrorNamesTheFileItFailedOn) {
    const std::filesystem::path destination = folder.path() / "file.bin";
    std::filesystem::create_directory(part_path(destination));  // the part file cannot be opened
    auto handle = start(DownloadRequest{test::url_of(server->url("/file.bin")),
                                        Destination{Destination::ExactFile{destination}}, {}},
                        options());
    const TaskResult result = wait(handle);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(),
              "disk: " + part_path(destination).string() + ": Is a directory (os error 21)");
}

TEST_F(HttpDownload, DigestHeadersAreChecked) {
    {
        auto handle = start(into_folder(server->url("/file.bin?repr_digest=sha-256")), options());
        const TaskResult result = wait(handle);
        ASSERT_TRUE(result) << result.error().text();
        const auto log = log_of(handle);
        EXPECT_NE(std::find(log.begin(), log.end(), "Checksum verified (SHA-256)"), log.end());
    }
    auto handle = start(
        DownloadRequest{test::url_of(server->url("/file.bin?repr_digest=sha-256&wrong_digest=1")),
                        Destination{Destination::ExactFile{folder.path() / "wrong.bin"}},
                        {}},
        options());
    const TaskResult result = wait(handle);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(),
              "the file's SHA-256 checksum doesn't match (the data is kept; redownload it)");
    const std::filesystem::path destination = folder.path() / "wrong.bin";
    EXPECT_TRUE(std::filesystem::exists(part_path(destination)));
    EXPECT_TRUE(std::filesystem::exists(state_path(destination)));
    EXPECT_FALSE(std::filesystem::exists(destination));
    const DownloadSnapshot last = Download::snapshot(handle);
    EXPECT_EQ(last.status, DownloadStatus::Failed);
    EXPECT_EQ(log_of(handle).back(), "Failed: " + *last.error_text);
}

TEST_F(HttpDownload, StoppingLeavesThePartFileAndSidecarForAResume) {
    const std::filesystem::path destination = folder.path() / "slow.bin";
    auto handle = start(DownloadRequest{test::url_of(server->url("/file.bin?rate=100000")),
                                        Destination{Destination::ExactFile{destination}},
                                        {}},
                        options());
    while (Download::snapshot(handle).downloaded == 0) std::this_thread::yield();
    Download::cancel(handle);
    const TaskResult result = wait(handle);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<DownloadError::Cancelled>());
    const DownloadSnapshot last = Download::snapshot(handle);
    EXPECT_EQ(last.status, DownloadStatus::Stopped);
    EXPECT_FALSE(last.error.has_value());
    EXPECT_EQ(log_of(handle).back(), "Stopped");
    EXPECT_FALSE(is_destination_claimed(destination));
    EXPECT_TRUE(std::filesystem::exists(part_path(destination)));
    EXPECT_TRUE(std::filesystem::exists(state_path(destination)));
}

// What a snapshot counts as downloaded (written plus held for the disk)
// never steps back while the download runs: a batch leaving the bytes held
// for the disk as it joins the written ones is never missed in between, so
// a rate measured from two snapshots is the rate received.
TEST_F(HttpDownload, TheDownloadedCountNeverStepsBack) {
    constexpr std::uint64_t size = 48'000'000;
    server->put("/large.bin", Body::generated(seed, size));
    auto handle = start(into_folder(server->url("/large.bin")), options());
    std::uint64_t last = 0;
    std::uint64_t steps_back = 0;
    std::uint64_t deepest = 0;
    for (;;) {
        const DownloadSnapshot now = Download::snapshot(handle);
        if (now.downloaded < last) {
            ++steps_back;
            deepest = std::max(deepest, last - now.downloaded);
        }
        last = now.downloaded;
        if (has_ended(now.status)) break;
    }
    const TaskResult result = wait(handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(steps_back, 0u) << "the deepest step back: " << deepest << " bytes";
}

TEST_F(HttpDownload, StoppedBeforeAnyAnswer) {
    auto handle = start(into_folder(server->url("/file.bin?stall_head=forever")), options());
    Download::cancel(handle);
    const TaskResult result = wait(handle);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<DownloadError::Cancelled>());
    EXPECT_EQ(Download::snapshot(handle).status, DownloadStatus::Stopped);
}

// A site that lets only browsers in: the download goes on over one
// browser-like connection, and that connection asks again the browser's way
// after it was cut.
TEST_F(HttpDownload, ASiteForBrowsersOnlyIsDownloadedTheBrowsersWay) {
    std::atomic<int> browser_answers{0};
    server->set_request_hook([&](const harvel::testing::RequestContext& request,
                                 harvel::testing::RouteOptions& route) {
        if (!request.head.header("Sec-Fetch-Mode")) {
            route.status = 412;
        } else if (browser_answers++ == 0) {
            route.cut = harvel::testing::Cut{.after = 400'000};
        }
    });
    auto handle = start(into_folder(server->url("/file.bin")), options());
    const TaskResult result = wait(handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(result->path)), source_sha256());
    EXPECT_GE(browser_answers.load(), 2);
    const auto log = log_of(handle);
    const std::string through = server->url("/file.bin") +
                                ": the browser-like connection got through; downloading on it, "
                                "one connection";
    EXPECT_NE(std::find(log.begin(), log.end(), through), log.end());
}

TEST_F(HttpDownload, HttpsOverHttp2FromNginx) {
    constexpr std::uint64_t size = 6'000'000;
    harvel::testing::TempFolder www;
    harvel::testing::write_file(www.path() / "golden.bin",
                                harvel::testing::generated_bytes(seed, 0, size));
    auto nginx = harvel::testing::NginxServer::start(www.path());
    ASSERT_TRUE(nginx) << nginx.error();
    DownloadOptions with_roots = options();
    with_roots.extra_roots.push_back((*nginx)->ca_der());
    auto handle = start(
        into_folder((*nginx)->https_url("/golden.bin", harvel::testing::CertificateFault::None,
                                        "127.0.0.1")),
        with_roots);
    const TaskResult result = wait(handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(result->path)), source_sha256(size));
}

}  // namespace
}  // namespace harvel::engine

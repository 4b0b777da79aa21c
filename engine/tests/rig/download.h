/*
 * Gives each test a loopback server holding one generated file, a temporary folder and a
 * four-thread runtime, and starts real downloads between them. A test builds a request and
 * options, starts the download, waits for its result, then compares the digest of what was written
 * with that of the source. The served file and the expected digest come from the same seed and
 * size, so neither needs a stored copy.
 */
#pragma once
// Shared by the tests that run whole downloads through the engine's start
// interface against the loopback server: a runtime, a folder, the server
// with one generated file, and the checks of a finished file.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/async/runtime.h"
#include "engine/async/task_join.h"
#include "engine/download_start.h"
#include "engine/tests/rig/request_step.h"
#include "testing/digest.h"
#include "testing/generated_body.h"
#include "testing/http_server.h"
#include "testing/temp_folder.h"

namespace harvel::engine::test {

// Holds the log as it stood at the call; later lines need another call.
inline std::vector<std::string> log_of(const DownloadHandle& handle) {
    std::vector<std::string> lines;
    for (const auto& line : Download::snapshot(handle).log) lines.push_back(line.text);
    return lines;
}


inline constexpr std::uint64_t seed = 5;
inline constexpr std::uint64_t file_size = 1'500'000;

inline std::string sha256_hex(const std::string& bytes) {
    return harvel::testing::to_hex(
        harvel::testing::digest_of(harvel::testing::DigestAlgo::Sha256, bytes));
}

// Pass a size when the test serves a body of another length from the same seed; the default
// matches /file.bin.
inline std::string source_sha256(std::uint64_t size = file_size) {
    return harvel::testing::to_hex(harvel::testing::generated_sha256(seed, size));
}

class DownloadRig : public ::testing::Test {
protected:
    DownloadRig() {
        server->put("/file.bin", harvel::testing::Body::generated(seed, file_size));
    }

    // The runtime is ended here, ahead of the server and folder it uses, so that the second
    // settling call runs after it is gone.
    ~DownloadRig() override {
        test::settle_transfer_thread();
        runtime.reset();
        test::settle_transfer_thread();
    }

    // Short retry and save intervals keep tests quick; everything else stays at the engine's
    // defaults.
    DownloadOptions options() const {
        DownloadOptions options = DownloadOptions::defaults();
        options.retry_delay = std::chrono::milliseconds(1);
        options.save_every = std::chrono::milliseconds(50);
        return options;
    }

    DownloadRequest into_folder(const std::string& address) const {
        return DownloadRequest{test::url_of(address), Destination{Destination::Folder{folder.path()}},
                               {}};
    }

    DownloadHandle start(DownloadRequest request, DownloadOptions options) {
        return Download::start(runtime->executor(), std::move(request), std::move(options));
    }

    // Blocks the test's own thread, while the download proceeds on the runtime's threads.
    TaskResult wait(const DownloadHandle& handle) {
        return runtime->block_on(Download::wait(handle));
    }

    // Members are built in this order before the constructor body runs, which is why that body can
    // already use the server.
    harvel::testing::TempFolder folder;
    std::unique_ptr<harvel::testing::HttpServer> server = test::start_server();
    // The program's own runtime, as whole downloads run on it.
    std::optional<harvel::engine::Runtime> runtime{std::in_place, 4};
};

}  // namespace harvel::engine::test

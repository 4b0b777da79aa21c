#pragma once
// Shared by the tests that run a whole pool of connections against the
// loopback server: a download of one of its generated files into a real part
// file, the download's rows and log, and the check of the finished file.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/server/server_info.h"
#include "engine/tests/rig/disk.h"
#include "engine/tests/rig/request_step.h"
#include "engine/transfer/worker_pool.h"
#include "testing/digest.h"
#include "testing/generated_body.h"
#include "testing/http_server.h"

namespace harvel::engine::test {

// Rows no smaller than this are split off for a further connection.
inline constexpr std::uint64_t min_split = 12'288;

class PoolRig : public ::testing::Test {
protected:
    static constexpr std::uint64_t seed = 11;
    static constexpr std::uint64_t file_size = 1'000'000;

    PoolRig() { server->put("/file.bin", harvel::testing::Body::generated(seed, file_size)); }

    // A download of `target` (a path of the loopback server whose content is
    // the generated content of `seed`, `size` bytes long). The download's
    // client and shared state note their answers in `record`.
    std::shared_ptr<DownloadContext> download(const std::string& target, std::uint32_t connections,
                                              std::uint64_t size = file_size) {
        auto file = test::open_part(folder.path() / "file.bin.qrv.part");
        EXPECT_TRUE(file->set_len(size));
        return download_into(std::move(file), target, connections, size);
    }

    std::shared_ptr<DownloadContext> download_into(std::shared_ptr<PartFile> file,
                                                   const std::string& target,
                                                   std::uint32_t connections, std::uint64_t size) {
        auto context = test::new_context(runtime.io(), size, std::move(file));
        context->plain_client.emplace(test::step_client(), record);
        context->shared->set_server(record);
        context->current_request.final_url = test::url_of(server->url(target));
        context->options.connections = connections;
        context->options.retry_delay = std::chrono::milliseconds(1);
        context->shared->planner.install(Planner(size, min_split));
        return context;
    }

    PoolResult run(const std::shared_ptr<DownloadContext>& context,
                   std::unique_ptr<ResponseBody> first_answer = nullptr) {
        return runtime.run(run_workers(context, std::move(first_answer)));
    }

    // The part file is the served file: every row written, the same SHA-256.
    void expect_source_file(const DownloadContext& context, std::uint64_t size = file_size) const {
        EXPECT_TRUE(context.shared->planner.all_written());
        const std::string on_disk = harvel::testing::read_file(context.part_file->path());
        ASSERT_EQ(on_disk.size(), size);
        const auto expected = harvel::testing::generated_sha256(seed, size);
        const auto got = harvel::testing::digest_of(harvel::testing::DigestAlgo::Sha256, on_disk);
        EXPECT_EQ(harvel::testing::to_hex(got), harvel::testing::to_hex(expected));
    }

    std::vector<ConnectionInfo> rows(DownloadContext& context) const {
        std::lock_guard lock(context.shared->progress_mutex);
        return context.shared->progress.connections;
    }

    std::vector<std::string> log(DownloadContext& context) const {
        std::lock_guard lock(context.shared->progress_mutex);
        std::vector<std::string> lines;
        for (const auto& entry : context.shared->progress.log) lines.push_back(entry.text);
        return lines;
    }

    bool logged(DownloadContext& context, const std::string& line) const {
        for (const std::string& text : log(context))
            if (text == line) return true;
        return false;
    }

    harvel::testing::TempFolder folder;
    std::unique_ptr<harvel::testing::HttpServer> server = test::start_server();
    std::shared_ptr<ServerInfo> record = std::make_shared<ServerInfo>();
    test::Runtime runtime;
};

}  // namespace harvel::engine::test

// A segmented download killed at random moments, the end a crash or a power
// cut gives it: whenever it dies, its sidecar loads, its rows tile the file
// and every byte it claims is on the disk as the server has it; the download
// then goes on from that sidecar to the whole file. The downloading process
// is this test binary itself, started with the child marker.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/server/server_info.h"
#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"
#include "engine/tests/rig/disk.h"
#include "engine/tests/rig/request_step.h"
#include "engine/transfer/saver.h"
#include "engine/transfer/worker_pool.h"
#include "testing/child_process.h"
#include "testing/digest.h"
#include "testing/generated_body.h"

namespace harvel::engine {
namespace {

namespace fs = std::filesystem;
using harvel::testing::generated_bytes;

constexpr std::string_view child_marker = "--harvel-download-child";
constexpr std::uint64_t seed = 5;
// 16 MiB: a save is due after every MiB (the least a save waits for), so a
// run of a few hundred milliseconds saves several times.
constexpr std::uint64_t file_size = 16 * 1'048'576;
constexpr std::uint64_t min_split = 12'288;
constexpr int kills = 6;

// The arguments after the child marker, when this process is the child.
std::optional<std::vector<std::string>> child_arguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = all.find('\0', at);
        arguments.push_back(all.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == child_marker)
            return std::vector<std::string>(arguments.begin() + static_cast<long>(i) + 1,
                                            arguments.end());
    }
    return std::nullopt;
}

// The child's whole life: the download of `url` to `dest`, from its sidecar
// when there is one, with a save as often as the pacing allows.
void download_as_child(const std::string& url, const fs::path& dest) {
    ResumeState state;
    std::optional<Planner> planner;
    std::shared_ptr<PartFile> file;
    if (fs::exists(state_path(dest))) {
        auto loaded = ResumeState::load(state_path(dest));
        ASSERT_TRUE(loaded.has_value()) << loaded.error();
        state = std::move(*loaded);
        planner = Planner::from_saved(file_size, min_split, state.segments);
        ASSERT_TRUE(planner.has_value());
        file = test::open_part(part_path(dest), PartFile::Open::Existing);
    } else {
        state.url = state.final_url = url;
        state.dest = dest;
        state.size = file_size;
        planner.emplace(file_size, min_split);
        file = test::open_part(part_path(dest));
        ASSERT_TRUE(file->set_len(file_size));
    }

    std::optional<test::Runtime> runtime(std::in_place);
    auto context = test::new_context(runtime->io(), file_size, std::move(file));
    context->plain_client.emplace(test::step_client(), std::make_shared<ServerInfo>());
    context->current_request.final_url = test::url_of(url);
    context->options.connections = 4;
    context->options.save_every = std::chrono::milliseconds(10);
    context->options.retry_delay = std::chrono::milliseconds(1);
    context->shared->planner.install(std::move(*planner));
    auto transfer = run_workers(context, nullptr);
    const auto result = runtime->run(run_with_saver(std::move(transfer), context, state));
    EXPECT_TRUE(result.has_value()) << result.error().diagnostic();

    // Leaves nothing for LeakSanitizer: the transfers end, then the context
    // (its lock lives on the runtime) and the runtime, then what the client
    // left to the transfer thread.
    test::settle_transfer_thread();
    context.reset();
    runtime.reset();
    test::settle_transfer_thread();
}

// The part file in one read: byte by byte takes seconds under the sanitizers.
std::string part_bytes(const fs::path& dest) {
    auto file = test::open_part(part_path(dest), PartFile::Open::Existing);
    auto bytes = file->read_exact_at(0, file_size);
    if (!bytes) return {};
    return std::string(bytes->begin(), bytes->end());
}

// The sidecar of a killed download tells the truth about the part file,
// whose bytes should be those of `source`.
void expect_truthful_sidecar(const fs::path& dest, const std::string& source) {
    auto loaded = ResumeState::load(state_path(dest));
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_EQ(loaded->size, file_size);
    const std::string on_disk = part_bytes(dest);
    ASSERT_EQ(on_disk.size(), file_size);
    std::uint64_t next = 0;
    for (const SavedSegment& row : loaded->segments) {
        EXPECT_EQ(row.start, next);
        EXPECT_LT(row.start, row.end);
        ASSERT_LE(row.start, row.cursor);
        ASSERT_LE(row.cursor, row.end);
        ASSERT_LE(row.end, file_size);
        next = row.end;
        const std::uint64_t claimed = row.cursor - row.start;
        EXPECT_TRUE(on_disk.compare(row.start, claimed, source, row.start, claimed) == 0)
            << "bytes " << row.start << ".." << row.cursor << " claimed but not on the disk";
    }
    EXPECT_EQ(next, file_size);
}

std::optional<std::string> sidecar_text(const fs::path& dest) {
    if (!fs::exists(state_path(dest))) return std::nullopt;
    return harvel::testing::read_file(state_path(dest));
}

// A run that ends before its kill leaves nothing more to interrupt.
bool finished(const fs::path& dest) {
    const auto saved = ResumeState::load(state_path(dest));
    return saved && saved->saved_bytes() == file_size;
}

TEST(InterruptedDownload, TheSidecarNeverClaimsBytesThatAreNotOnTheDisk) {
    if (const auto arguments = child_arguments()) {
        ASSERT_EQ(arguments->size(), 2u);
        download_as_child(arguments->at(0), arguments->at(1));
        return;
    }

    harvel::testing::TempFolder folder;
    auto server = test::start_server();
    server->put("/file.bin", harvel::testing::Body::generated(seed, file_size));
    const std::string url = server->url("/file.bin?rate=1500000");
    const fs::path dest = folder.path() / "file.bin";
    const std::string source = generated_bytes(seed, 0, file_size);
    const fs::path log = folder.path() / "child.log";
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::vector<std::string> command = {
        self, "--gtest_filter=InterruptedDownload.TheSidecarNeverClaimsBytesThatAreNotOnTheDisk",
        std::string(child_marker), url, dest.string()};

    const unsigned random_seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(random_seed));
    std::mt19937 random(random_seed);
    std::uniform_int_distribution<int> delay_ms(0, 400);

    for (int round = 0; round < kills && !finished(dest); ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        const std::optional<std::string> before = sidecar_text(dest);
        auto child = harvel::testing::ChildProcess::spawn(command, log);
        ASSERT_TRUE(child.has_value()) << child.error();
        // Until this run has saved once (or ended): each run then makes some
        // progress, and the kill comes at a random moment after it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (sidecar_text(dest) == before && child->running() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_NE(sidecar_text(dest), before) << harvel::testing::read_file(log);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
        child->kill();
        expect_truthful_sidecar(dest, source);
        if (::testing::Test::HasFailure()) return;
    }

    auto last = harvel::testing::ChildProcess::spawn(command, log);
    ASSERT_TRUE(last.has_value()) << last.error();
    EXPECT_EQ(last->wait_for_exit(std::chrono::seconds(120)), 0) << harvel::testing::read_file(log);
    expect_truthful_sidecar(dest, source);
    const auto done = ResumeState::load(state_path(dest));
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->saved_bytes(), file_size);
    const std::string on_disk = part_bytes(dest);
    const auto sha256 = [](const std::string& bytes) {
        return harvel::testing::to_hex(
            harvel::testing::digest_of(harvel::testing::DigestAlgo::Sha256, bytes));
    };
    EXPECT_EQ(sha256(on_disk), sha256(source));
}

}  // namespace
}  // namespace harvel::engine

// A segmented download through the worker pool, 8 connections, from nginx
// on loopback into a part file on the disk:
// - every connection held to a rate by nginx: wall time against the ideal,
//   size / (8 x rate), which the pool should come close to. nginx lets each
//   request send its first second's worth at once, and every split row is a
//   request of its own, so the wall time may come in a little under it;
// - unthrottled: CPU seconds per GiB of this process (nginx runs in a process
//   of its own) and its peak resident memory.
// One line per run, key=value, so runs can be compared.
// Run by hand: build/bench/segmented_transfer_bench [throttled MiB] [KiB/s]
//              [unthrottled MiB]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <asio/use_future.hpp>

#include "engine/async/blocking_pool.h"
#include "engine/request/download_context.h"
#include "engine/transfer/part_file.h"
#include "engine/transfer/worker_pool.h"
#include "testing/generated_body.h"
#include "testing/nginx_server.h"
#include "testing/temp_folder.h"

namespace {

using namespace harvel;

constexpr std::uint32_t connections = 8;
constexpr double mib = 1024.0 * 1024.0;

class LoopbackResolver final : public engine::NameResolver {
  public:
    asio::awaitable<std::expected<std::vector<asio::ip::address>, engine::ResolveError>> resolve(
        std::string, std::uint16_t) override {
        co_return std::vector<asio::ip::address>{asio::ip::make_address("127.0.0.1")};
    }
};

double seconds(const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; }

// User and system time of all threads of the process together, so a run's figure is the difference
// of two readings and includes whatever else the process did between them.
double process_cpu() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A high-water mark for the whole life of the process: it never falls, so a reading also covers
// everything that ran before it.
double peak_rss_mib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

// Writes whole 1 MiB blocks and cuts the last one to fit: for 2.5 MiB the third round writes 512
// KiB. The offset goes to the generator with each block. A size of 0 leaves an empty file.
void write_source(const std::filesystem::path& path, std::uint64_t size) {
    std::ofstream out(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    for (std::uint64_t offset = 0; offset < size; offset += block.size()) {
        harvel::testing::fill_generated(1, offset, block);
        const std::uint64_t count = std::min<std::uint64_t>(block.size(), size - offset);
        out.write(block.data(), static_cast<std::streamsize>(count));
    }
}

// An empty `error` alone doesn't mean success: the pool may end without an error while `complete`
// is false because the planner still has unwritten parts.
struct Run {
    bool complete = false;
    std::string error;
    double wall_seconds = 0;
    double cpu_seconds = 0;
};

// One download of `address` (`size` bytes) into `part` through the pool.
Run download(asio::io_context& io, const std::string& address, std::uint64_t size,
             const std::filesystem::path& part) {
    engine::ClientSettings settings;
    settings.resolver = std::make_shared<LoopbackResolver>();
    auto client = engine::HttpClient::create(std::move(settings));
    // The early returns leave `complete` false and both times at 0, so the caller prints them like
    // any other run.
    if (!client) return {.error = "no client"};
    auto file = engine::PartFile::open(part, engine::PartFile::Open::CreateOrEmpty);
    if (!file || !(*file)->set_len(size)) return {.error = "no part file"};

    const engine::Url url = *engine::Url::parse(address);
    // Shared with the pool and kept here too, because the planner inside it is asked after the
    // pool has ended. It is filled completely before the pool gets it.
    auto context = std::make_shared<engine::DownloadContext>(io.get_executor(),
                                                             engine::CurrentRequest{url, {}, {}, 0});
    context->options = engine::DownloadOptions::defaults();
    context->options.connections = connections;
    context->shared = std::make_shared<engine::DownloadShared>(url);
    context->plain_client.emplace(std::move(*client), std::make_shared<engine::ServerInfo>());
    context->part_file = *file;
    context->size = size;
    context->shared->planner.install(engine::Planner(size, context->options.min_split));

    // Read before the wall clock starts and again after it stops, so reading the CPU time doesn't
    // count towards the wall time.
    const double cpu = process_cpu();
    const auto start = std::chrono::steady_clock::now();
    auto pool = engine::run_workers(context, nullptr);
    // Blocks the calling thread until the pool ends, so other threads must already be running
    // `io`. The strand keeps the coroutine's steps from overlapping although several threads serve
    // the context.
    auto result = asio::co_spawn(asio::make_strand(io), std::move(pool), asio::use_future).get();
    Run run;
    run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu_seconds = process_cpu() - cpu;
    run.complete = result.has_value() && context->shared->planner.all_written();
    if (!result) run.error = result.error().diagnostic();
    while (!engine::blocking_jobs_done()) std::this_thread::yield();
    // Removed only after the loop above has seen the blocking jobs finish, so none of them is
    // still at work on the file. The times were taken before that wait.
    std::filesystem::remove(part);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t throttled_mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 128;
    // Given in KiB/s but kept in bytes per second, the unit of the ideal time below: the default
    // 1024 becomes 1,048,576.
    const std::uint64_t rate = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024) * 1024;
    const std::uint64_t unthrottled_mib = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1024;

    // Declared before the servers and so destroyed after them: the folder they serve from outlasts
    // both.
    harvel::testing::TempFolder source;
    harvel::testing::TempFolder target;
    write_source(source.path() / "throttled.bin", throttled_mib << 20);
    write_source(source.path() / "unthrottled.bin", unthrottled_mib << 20);
    auto held = harvel::testing::NginxServer::start(source.path(), {.limit_rate = rate});
    auto free = harvel::testing::NginxServer::start(source.path());
    if (!held || !free) {
        std::fprintf(stderr, "%s\n", (!held ? held.error() : free.error()).c_str());
        return 1;
    }

    asio::io_context io;
    // Keeps `io.run()` from returning while nothing is queued, as before the first download and
    // between the two.
    auto work = asio::make_work_guard(io);
    std::vector<std::thread> threads;
    // The main thread isn't among these four, which is why it may block inside `download`.
    for (int i = 0; i < 4; ++i) threads.emplace_back([&io] { io.run(); });

    const std::uint64_t free_size = unthrottled_mib << 20;
    // Runs before the throttled download so that the peak memory printed below can't include that
    // one.
    const Run fast =
        download(io, (*free)->http_url("/unthrottled.bin"), free_size, target.path() / "u.part");
    const double gib = double(free_size) / (1024.0 * mib);
    std::printf("unthrottled connections=%u size_mib=%llu complete=%d wall_s=%.2f cpu_s=%.2f "
                "cpu_s_per_gib=%.2f mib_per_s=%.0f peak_rss_mib=%.0f\n",
                connections, static_cast<unsigned long long>(unthrottled_mib), fast.complete,
                fast.wall_seconds, fast.cpu_seconds, gib > 0 ? fast.cpu_seconds / gib : 0.0,
                fast.wall_seconds > 0 ? double(free_size) / mib / fast.wall_seconds : 0.0,
                peak_rss_mib());

    const std::uint64_t held_size = throttled_mib << 20;
    const Run slow =
        download(io, (*held)->http_url("/throttled.bin"), held_size, target.path() / "t.part");
    // With the defaults, 128 MiB over 8 connections at 1 MiB/s each gives 16 s.
    const double ideal = double(held_size) / (double(connections) * double(rate));
    std::printf("throttled connections=%u size_mib=%llu rate_kib_s=%llu complete=%d wall_s=%.2f "
                "ideal_s=%.2f wall_over_ideal=%.3f\n",
                connections, static_cast<unsigned long long>(throttled_mib),
                static_cast<unsigned long long>(rate / 1024), slow.complete, slow.wall_seconds,
                ideal, ideal > 0 ? slow.wall_seconds / ideal : 0.0);
    if (!fast.error.empty()) std::fprintf(stderr, "unthrottled: %s\n", fast.error.c_str());
    if (!slow.error.empty()) std::fprintf(stderr, "throttled: %s\n", slow.error.c_str());

    // The guard must go first: while it is held `io.run()` doesn't return, and the joins would
    // wait forever.
    work.reset();
    for (auto& thread : threads) thread.join();
    // Scripts see 1 if either download was incomplete, however fast it was.
    return fast.complete && slow.complete ? 0 : 1;
}

// The window-less App over 10,000 generated rows: one frame tick while
// nothing runs, one while 8 downloads run against the loopback server
// (throttled so they run through the whole measure), and the window
// thread's share of saving the list: `store::save_to`'s bytes handed to a
// saver, and the tick that hands the App's list over. The saver here drops
// what it gets, so the disk stays out of the figures. Prints figures;
// asserts nothing.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/app.h"
#include "bench/support/generated_rows.h"
#include "engine/async/runtime.h"
#include "model/store/store.h"
#include "testing/http_server.h"

namespace {

using namespace harvel;
namespace fs = std::filesystem;

constexpr std::uint64_t rows_in_list = 10'000;
constexpr int log_lines = 5;
constexpr int running_downloads = 8;
// Slow enough that no download ends while it is measured.
constexpr std::uint64_t body_bytes = 1ULL << 34;
// At this rate the 2^34-byte body (17,179,869,184 bytes) lasts about 8,590 s per download, far
// beyond the 2 s minimum time of the benchmark that uses it.
constexpr int bytes_per_second = 2'000'000;

// A clock the benchmark steps, so every measured tick may save.
class SteppedClock final : public app::Clock {
public:
    Instant now() const override { return now_; }
    std::int64_t local_now_secs() const override { return 1'700'000'000; }
    void advance(std::chrono::seconds by) { now_ += by; }

private:
    // Time moves only through advance(), so it stands still within a tick; two ticks without an
    // advance between them see the same instant.
    Instant now_ = Instant{} + std::chrono::hours(24);
};

// The write function reports success without looking at the path or the content, so a hand-over
// ends as a completed save and no list file appears.
std::shared_ptr<model::store::Saver> dropping_saver() {
    return model::store::Saver::spawn("list saver", [](const fs::path&, const i18n::SaveContent&) {
        return std::expected<void, i18n::IoError>{};
    });
}

// State shared by the benchmarks. Members are built in declaration order, so `folder` already has
// its value when the constructor body creates it, and destruction runs in reverse, so the server
// goes before the runtime.
struct Bench {
    Bench() : runtime(2), server(std::move(*testing::HttpServer::start())) {
        server->put("/long.bin", testing::Body::generated(1, body_bytes));
        fs::create_directories(folder);
    }

    // Each benchmark gets its own App over freshly generated rows, while the runtime and the saver
    // are shared. The sending end of the request channel dies on return, so no request reaches the
    // App through it and the ticks measure only its own work.
    std::unique_ptr<app::App> make_app(std::shared_ptr<app::Clock> clock) {
        auto [sender, receiver] = ipc::make_request_channel();
        app::AppLinks links{runtime.executor(), std::make_shared<app::HeadlessContext>(), std::move(receiver)};
        links.clock = std::move(clock);
        links.has_window = false;
        links.list_path = folder / "downloads.json";
        links.list_saver = saver;
        model::store::LoadedList list;
        list.rows = bench::generated_rows(rows_in_list, log_lines);
        list.next_id = rows_in_list + 1;
        auto app = app::App::create(std::move(links), std::move(list));
        app->windowless = true;
        return app;
    }

    engine::Runtime runtime;
    std::unique_ptr<testing::HttpServer> server;
    std::shared_ptr<model::store::Saver> saver = dropping_saver();
    fs::path folder = fs::temp_directory_path() / ("harvel-app-tick-bench-" + std::to_string(::getpid()));
};

// Benchmark functions receive only their State, so the shared Bench is reached through this
// pointer. It must be set before the benchmarks run and points at a local of main.
Bench* bench_state = nullptr;

void BM_IdleTick(benchmark::State& state) {
    auto app = bench_state->make_app(app::system_clock());
    // One tick outside the loop, so work done only on the first tick is not counted.
    app->run_command();
    for (auto _ : state) app->run_command();
}

void BM_TickWithRunningDownloads(benchmark::State& state) {
    auto app = bench_state->make_app(app::system_clock());
    const auto url = *engine::Url::parse(bench_state->server->url("/long.bin?rate=" + std::to_string(bytes_per_second)));
    for (int n = 0; n < running_downloads; ++n) {
        model::Item& row = app->items[static_cast<std::size_t>(n)];
        // The generated row is replaced in place under its old id, so the list keeps its length
        // and start_download finds the row by that id.
        row = model::Item::create(row.id, url, bench_state->folder / ("running-" + std::to_string(n) + ".bin"), {});
        app->start_download(row.id, false);
    }
    app->run_command();
    for (auto _ : state) app->run_command();
    // Counted after the timed loop: if even one of the 8 has ended, the figure would describe a
    // lighter load, so it is reported as an error.
    int still_running = 0;
    for (int n = 0; n < running_downloads; ++n) still_running += app->is_running(app->items[static_cast<std::size_t>(n)].id);
    if (still_running != running_downloads) state.SkipWithError("a download ended while it was measured");
    for (int n = 0; n < running_downloads; ++n) app->stop_download(app->items[static_cast<std::size_t>(n)].id);
    // Stopping may take effect only on later ticks, so the App is ticked until none of the first 8
    // rows runs, and only then destroyed.
    while (std::any_of(app->items.begin(), app->items.begin() + running_downloads,
                       [&](const model::Item& row) { return app->is_running(row.id); })) {
        app->run_command();
    }
}

void BM_SaveList(benchmark::State& state) {
    const auto rows = bench::generated_rows(rows_in_list, log_lines);
    const model::Settings settings;
    const std::optional<fs::path> path = bench_state->folder / "downloads.json";
    for (auto _ : state) {
        auto handed = model::store::save_to(*bench_state->saver, path, rows_in_list + 1, rows, {}, std::nullopt,
                                            settings, {});
        if (!handed) state.SkipWithError(handed.error().text.c_str());
    }
}

void BM_TickHandingTheListOver(benchmark::State& state) {
    auto clock = std::make_shared<SteppedClock>();
    auto app = bench_state->make_app(clock);
    for (auto _ : state) {
        // Both steps are needed on every iteration: the flag gives the tick something to save, and
        // the 2 s step keeps the time since the previous save from holding it back.
        app->list_changed = true;
        clock->advance(std::chrono::seconds(2));
        app->run_command();
    }
}

}  // namespace

BENCHMARK(BM_IdleTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickWithRunningDownloads)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickHandingTheListOver)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Bench state;
    bench_state = &state;
    std::printf("targets: idle tick <= 1 ms, tick with %d downloads <= 2 ms, list hand-over <= 50 ms\n",
                running_downloads);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removes the partial files of the running downloads too; by now every App that used the
    // folder is gone.
    fs::remove_all(state.folder);
    return 0;
}

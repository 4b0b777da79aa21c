// The progress windows' per-frame cost over 20,000 generated rows: the
// fingerprint with ten windows open and their views kept current (the
// answers already in), and the same frame with no window open, which
// hashes nothing. Target: at most 1 ms a frame. Prints figures; asserts
// nothing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "app/core/app.h"
#include "bench/support/generated_rows.h"
#include "engine/async/runtime.h"

namespace {

using namespace harvel;

constexpr std::uint64_t rows_in_list = 20'000;
constexpr std::size_t windows_open = 10;

std::unique_ptr<app::App> make_app(engine::Runtime& runtime) {
    auto [sender, receiver] = ipc::make_request_channel();
    app::AppLinks links{runtime.executor(), std::make_shared<app::HeadlessContext>(), std::move(receiver)};
    links.has_window = false;
    model::store::LoadedList list;
    list.rows = bench::generated_rows(rows_in_list, 0);
    list.next_id = rows_in_list + 1;
    return app::App::create(std::move(links), std::move(list));
}

void frame(app::App& app) {
    const std::uint64_t fingerprint = app.progress_fingerprint();
    app.refresh_progress_views(fingerprint);
    benchmark::DoNotOptimize(fingerprint);
}

void BM_TenWindowsOpen(benchmark::State& state) {
    engine::Runtime runtime(1);
    auto app = make_app(runtime);
    for (std::size_t i = 0; i < windows_open; ++i) app->add_progress_window(app->items[i * 97].id);
    frame(*app);
    // The first answers come from "asked" threads; the measure starts once they are in.
    for (int tries = 0; tries < 2000; ++tries) {
        frame(*app);
        bool current = true;
        for (const auto& window : app->progress_windows) current = current && window.view_fingerprint.has_value();
        if (current) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (auto _ : state) frame(*app);
}

void BM_NoWindowOpen(benchmark::State& state) {
    engine::Runtime runtime(1);
    auto app = make_app(runtime);
    for (auto _ : state) frame(*app);
}

}  // namespace

BENCHMARK(BM_TenWindowsOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoWindowOpen)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("target: <= 1 ms a frame with %zu windows over %llu rows\n", windows_open,
                static_cast<unsigned long long>(rows_in_list));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The list's row texts for one frame of 10,000 generated rows, 8 of them
// running (their texts are made afresh each frame): through the cache of
// idle rows, and all made afresh. The cached frame is to stay within 2 ms;
// the fresh one's time over it is printed as the ratio. Asserts nothing.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "app/core/row_texts.h"
#include "bench/support/generated_rows.h"

namespace {

using namespace harvel;

constexpr std::uint64_t rows_in_list = 10'000;
constexpr std::size_t running_rows = 8;

struct Frame {
    std::vector<model::Item> rows = bench::generated_rows(rows_in_list, 0);
    engine::DownloadSnapshot snapshot;
    app::RowLive live(std::size_t index) const {
        if (index >= running_rows) return {};
        return {.snapshot = &snapshot, .transfer = true, .speed = 250'000};
    }
};

Frame& frame() {
    static Frame made;
    return made;
}

void BM_RowTextsCached(benchmark::State& state) {
    Frame& f = frame();
    app::RowTextCache cache;
    cache.start_frame();
    for (std::size_t i = 0; i < f.rows.size(); ++i) cache.texts(f.rows[i], f.live(i), false);
    for (auto _ : state) {
        cache.start_frame();
        for (std::size_t i = 0; i < f.rows.size(); ++i) {
            benchmark::DoNotOptimize(cache.texts(f.rows[i], f.live(i), false)->text(app::KeptRowTexts::Field::status).size());
        }
    }
    state.SetLabel("one frame, 10,000 rows, 8 running");
}
BENCHMARK(BM_RowTextsCached)->Unit(benchmark::kMillisecond);

void BM_RowTextsFresh(benchmark::State& state) {
    Frame& f = frame();
    for (auto _ : state) {
        for (std::size_t i = 0; i < f.rows.size(); ++i) {
            benchmark::DoNotOptimize(app::row_texts(f.rows[i], f.live(i), false).status.size());
        }
    }
}
BENCHMARK(BM_RowTextsFresh)->Unit(benchmark::kMillisecond);

// Times both once more by hand, for the ratio.
double frame_ns(bool cached) {
    Frame& f = frame();
    app::RowTextCache cache;
    cache.start_frame();
    for (std::size_t i = 0; i < f.rows.size(); ++i) cache.texts(f.rows[i], f.live(i), false);
    constexpr int frames = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < frames; ++n) {
        if (cached) cache.start_frame();
        for (std::size_t i = 0; i < f.rows.size(); ++i) {
            if (cached) {
                benchmark::DoNotOptimize(cache.texts(f.rows[i], f.live(i), false)->text(app::KeptRowTexts::Field::status).size());
            } else {
                benchmark::DoNotOptimize(app::row_texts(f.rows[i], f.live(i), false).status.size());
            }
        }
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double cached_ns = frame_ns(true);
    const double fresh_ns = frame_ns(false);
    std::printf("row texts per frame: cached %.3f ms (target 2 ms), fresh %.3f ms, fresh / cached %.1f\n",
                cached_ns / 1e6, fresh_ns / 1e6, fresh_ns / cached_ns);
    benchmark::Shutdown();
    return 0;
}

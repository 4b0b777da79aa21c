// theme::current with nothing published since the last call beside a bare
// atomic load and compare, which is all it should cost; and no allocation.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>

#include "ui/theme/publication.h"

namespace {

using namespace harvel::ui::theme;

std::atomic<std::uint64_t> bare_generation{1};

void bare_atomic_load_and_compare(benchmark::State& state) {
    std::uint64_t seen = 1;
    for (auto _ : state) {
        const auto now = bare_generation.load(std::memory_order_acquire);
        const bool same = now == seen;
        benchmark::DoNotOptimize(same);
        seen = now;
    }
}
BENCHMARK(bare_atomic_load_and_compare);

void current_theme_unchanged(benchmark::State& state) {
    Theme theme = classic_theme();
    theme.id = "bench";
    publish(std::move(theme));
    (void)current();
    for (auto _ : state) {
        const Theme& now = current();
        benchmark::DoNotOptimize(&now);
    }
}
BENCHMARK(current_theme_unchanged);

void current_theme_with_its_generation(benchmark::State& state) {
    (void)current();
    for (auto _ : state) {
        const Theme& now = current(generation());
        benchmark::DoNotOptimize(now.sizes.font_body);
    }
}
BENCHMARK(current_theme_with_its_generation);

}  // namespace

BENCHMARK_MAIN();

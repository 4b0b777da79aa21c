// The planner's operations that run under its lock on every chunk or job,
// with the largest table a download can have (128 connections).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

#include "engine/transfer/segment_planner.h"

using namespace harvel::engine;

namespace {

constexpr WorkerId workers = 128;
// Large enough that no row fills up however long a benchmark runs.
constexpr std::uint64_t file_size = std::uint64_t(1) << 50;

// Each worker id from 0 to 127 asks once with no offset to continue from, and the benchmarks below
// each build their own table here, so none sees rows another has changed.
Planner table_with_all_workers() {
    Planner planner(file_size, 12288);
    for (WorkerId w = 0; w < workers; ++w) planner.assign_segment(w, std::nullopt);
    return planner;
}

void BM_AssignNextAfterFailure(benchmark::State& state) {
    LockedPlanner locked;
    locked.install(table_with_all_workers());
    WorkerId worker = 0;
    for (auto _ : state) {
        // Made anew each time, so every call starts with no offset whatever the call before left
        // in it.
        std::optional<std::uint64_t> continue_at;
        benchmark::DoNotOptimize(locked.assign_next(worker, continue_at));
        // After 127 comes 0, so the calls go round the whole table instead of asking for one
        // worker again and again.
        worker = (worker + 1) % workers;
    }
}
BENCHMARK(BM_AssignNextAfterFailure);

void BM_SplitUpTo128Rows(benchmark::State& state) {
    for (auto _ : state) {
        // Building the table is the work being timed, so it stays inside the loop.
        Planner planner = table_with_all_workers();
        benchmark::DoNotOptimize(planner.segments().data());
    }
    // Counts 128 items per iteration, which makes the printed rate one of assignments, not of
    // whole tables.
    state.SetItemsProcessed(state.iterations() * workers);
}
BENCHMARK(BM_SplitUpTo128Rows);

void BM_AcceptReceivedLastRow(benchmark::State& state) {
    LockedPlanner locked;
    locked.install(table_with_all_workers());
    std::uint64_t offset = locked.saved_segments().back().start;
    constexpr std::uint64_t chunk = 16 * 1024;
    for (auto _ : state) {
        benchmark::DoNotOptimize(locked.accept_received(workers - 1, offset, chunk, false));
        // Each chunk begins where the last one ended, as on a real connection: start, start +
        // 16384, start + 32768.
        offset += chunk;
    }
}
BENCHMARK(BM_AcceptReceivedLastRow);

void BM_SnapshotSegments(benchmark::State& state) {
    LockedPlanner locked;
    locked.install(table_with_all_workers());
    for (auto _ : state) benchmark::DoNotOptimize(locked.saved_segments_if_installed());
}
BENCHMARK(BM_SnapshotSegments);

}  // namespace

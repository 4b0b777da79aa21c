// The limiter's path for a chunk that does not have to wait: without a limit
// it should cost one atomic load, under a limit far above the traffic one lock.
#include <benchmark/benchmark.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <cstdint>
#include <optional>

#include "engine/transfer/limiter.h"

using namespace harvel::engine;

namespace {

constexpr std::uint64_t chunk = 16 * 1024;
// A petabyte per second: every chunk finds credit in the bucket.
constexpr std::uint64_t high_rate = std::uint64_t(1) << 50;

std::optional<std::uint64_t> rate_of(const benchmark::State& state) {
    if (state.range(0) == 0) return std::nullopt;
    return high_rate;
}

void BM_Consume(benchmark::State& state) {
    Limiter limiter(rate_of(state));
    for (auto _ : state) benchmark::DoNotOptimize(limiter.consume(chunk));
}
BENCHMARK(BM_Consume)->ArgName("limited")->Arg(0)->Arg(1);

// One task awaiting acquire over and over, as a connection does per chunk.
void BM_Acquire(benchmark::State& state) {
    Limiter limiter(rate_of(state));
    asio::io_context io;
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            while (state.KeepRunning()) benchmark::DoNotOptimize(co_await limiter.acquire(chunk));
        },
        asio::detached);
    io.run();
}
BENCHMARK(BM_Acquire)->ArgName("limited")->Arg(0)->Arg(1);

}  // namespace

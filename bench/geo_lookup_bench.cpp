// The carried location database: its load (xz decompression and the index
// of every 256th range; the aim is under 150 ms on one core), the memory it
// keeps (the aim: at most the decompressed block plus 1 MiB), a look-up of
// a random public address (the aim: under 2 µs), and `preload`, which the
// window thread calls and which must return without waiting for the load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "model/geo/geo_database.h"

using namespace harvel::model::geo;

namespace {

// This process's resident memory now, in KiB.
long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

std::vector<IpAddress> random_addresses(std::size_t count) {
    std::mt19937 random(7);
    std::vector<IpAddress> addresses;
    while (addresses.size() < count) {
        IpAddress address;
        const bool v6 = addresses.size() % 4 == 3;
        address.v6 = v6;
        for (std::size_t i = 0; i < (v6 ? 16u : 4u); ++i) address.bytes[i] = static_cast<std::uint8_t>(random());
        if (v6) address.bytes[0] = 0x20 | (address.bytes[0] & 0x0f);
        if (!never_has_country(address)) addresses.push_back(address);
    }
    return addresses;
}

// First, before any other load leaves freed pages behind to reuse.
void BM_ResidentAfterLoad(benchmark::State& state) {
    for (auto _ : state) {
        const long before = resident_kib();
        const auto block = load_packed(packed_block());
        const long after = resident_kib();
        state.counters["kept_kib"] = static_cast<double>(after - before);
        state.counters["block_kib"] = block ? static_cast<double>(block->bytes.size()) / 1024 : 0;
        state.counters["limit_kib"] = block ? static_cast<double>(block->bytes.size()) / 1024 + 1024 : 0;
    }
}
BENCHMARK(BM_ResidentAfterLoad)->Iterations(1);

void BM_LoadDatabase(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(load_packed(packed_block()));
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMillisecond);

void BM_Lookup(benchmark::State& state) {
    const auto block = load_packed(packed_block());
    const auto addresses = random_addresses(4096);
    std::size_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lookup_in(block, addresses[n++ % addresses.size()]));
}
BENCHMARK(BM_Lookup)->Unit(benchmark::kNanosecond);

void BM_PreloadReturnsAtOnce(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        preload();
        state.counters["preload_us"] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        state.counters["ready_at_return"] = is_ready() ? 1 : 0;
    }
}
BENCHMARK(BM_PreloadReturnsAtOnce)->Iterations(1);

}  // namespace

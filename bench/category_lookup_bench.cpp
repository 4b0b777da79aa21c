// A file name's category, as the link grabber asks it for every link of a
// page: 100,000 names against the shipped lists and 20 user categories,
// reported per name (the aim is at most 200 ns). Replacing the tables with
// equal lists keeps the index, so the second benchmark costs the same.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/categories/category_tables.h"

using namespace harvel::model;

namespace {

constexpr std::size_t name_count = 100'000;
constexpr std::uint32_t custom_count = 20;

std::vector<CustomCategory> user_categories() {
    std::vector<CustomCategory> list;
    for (std::uint32_t id = 1; id <= custom_count; ++id) {
        const std::string n = std::to_string(id);
        list.push_back({id, "Mine " + n, "x" + n + "a, *.X" + n + "b; y" + n + "*", std::nullopt});
    }
    return list;
}

// Shipped, custom, unknown, upper-case, doubled and missing extensions, mixed.
std::vector<std::string> link_names() {
    constexpr std::array<std::string_view, 16> endings{".zip", ".R05", ".tar.gz", ".pdf",  ".MP3", ".ogg",
                                                       ".mkv", ".exe", ".txt",    ".html", "",     ".",
                                                       ".x7a", ".X19B", ".y3zz",  ".php?id=4"};
    std::vector<std::string> names;
    names.reserve(name_count);
    for (std::size_t i = 0; i < name_count; ++i) {
        names.push_back("download-file-" + std::to_string(i) + std::string(endings[i % endings.size()]));
    }
    return names;
}

void look_up_all(benchmark::State& state, const std::vector<std::string>& names) {
    for (const std::string& name : names) benchmark::DoNotOptimize(category_for_file_name(name));
    state.SetItemsProcessed(state.items_processed() + static_cast<std::int64_t>(names.size()));
}

void report_per_name(benchmark::State& state) {
    state.counters["per_name"] = benchmark::Counter(static_cast<double>(name_count),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

void BM_CategoryForFileName(benchmark::State& state) {
    const auto custom = user_categories();
    set_custom_categories(custom);
    set_builtin_edits({});
    const auto names = link_names();
    for (auto _ : state) look_up_all(state, names);
    report_per_name(state);
}
BENCHMARK(BM_CategoryForFileName)->Unit(benchmark::kMillisecond);

void BM_LookupsAfterEqualReplacements(benchmark::State& state) {
    const auto custom = user_categories();
    set_custom_categories(custom);
    const auto names = link_names();
    const std::uint64_t changes = category_change_count();
    for (auto _ : state) {
        set_custom_categories(custom);
        set_builtin_edits({});
        look_up_all(state, names);
    }
    report_per_name(state);
    state.counters["changes"] = static_cast<double>(category_change_count() - changes);
}
BENCHMARK(BM_LookupsAfterEqualReplacements)->Unit(benchmark::kMillisecond);

}  // namespace

// The link grabber rebuilds its rows every frame: 50,000 links in 1,000
// packages (all expanded, some web pages hidden), and 100,000 links to show
// the work grows linearly (about twice as long). The aim is at most 2 ms
// for 50,000.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model/grabber/grabber_links.h"

using namespace harvel::model::grabber;

namespace {

constexpr std::size_t packages = 1'000;

struct Lists {
    std::vector<GrabberLink> links;
    std::vector<GrabberPackage> packs;
};

// Links spread over the packages in an interleaved order, every tenth a page.
Lists lists(std::size_t links) {
    Lists out;
    for (std::size_t p = 0; p < packages; ++p) out.packs.push_back({"package " + std::to_string(p), true});
    for (std::size_t i = 0; i < links; ++i) {
        GrabberLink link;
        link.name = "file-" + std::to_string(i) + (i % 10 == 0 ? ".html" : ".zip");
        link.package = (i * 7) % packages;
        link.size = i % 13 == 0 ? std::nullopt : std::optional<std::uint64_t>(i * 1000);
        link.checked = i % 3 != 0;
        out.links.push_back(std::move(link));
    }
    return out;
}

void rows(benchmark::State& state) {
    const Lists data = lists(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        GrabberRows built = grabber_rows(data.links, data.packs, true);
        benchmark::DoNotOptimize(built.rows.data());
    }
}

}  // namespace

BENCHMARK(rows)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

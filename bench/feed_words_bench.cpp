// A feed rule's wildcard words against long article titles, which come
// from outside: the many-star shape that makes a shortest-first recursion
// try every split, one pass here. Target: at most 10 ms for
// "*a*a*a*a*a*a*a*a*b" against a 100 KiB title.

#include <benchmark/benchmark.h>

#include <string>

#include "model/feeds/word_pattern.h"

namespace {

void many_stars(benchmark::State& state, const std::string& words) {
    const std::string title(100 * 1024, 'a');
    for (auto _ : state) {
        benchmark::DoNotOptimize(harvel::model::rss::words_match(words, title));
    }
    state.SetLabel("100 KiB title");
}

BENCHMARK_CAPTURE(many_stars, eight_stars, std::string("*a*a*a*a*a*a*a*a*b"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(many_stars, thirty_stars, std::string(30, '*') + "b")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(many_stars, plain_word, std::string("aab"))->Unit(benchmark::kMillisecond);

}  // namespace

// The text lookup beside glibc's gettext on the same Persian rows: plain
// lookups that hit and miss, plural texts, and filling placeholders, with
// the allocations each call makes.
#include <benchmark/benchmark.h>
#include <libintl.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "i18n/tr.h"
#include "i18n/ui_locale.h"

namespace {

// Runs each lookup or fill in a timed loop, while the operator new replaced at the end adds one to
// this shared counter per call. AllocationCount reads the counter before and after a loop and
// reports the difference per iteration. The tr loops set their language themselves; the dgettext
// loops depend on main, which must set the locale and bind the catalogue before the benchmarks
// run.
std::atomic<std::size_t> allocations{0};

constexpr const char* domain = "harvel-bench";
constexpr const char* hit_text = "the server's certificate is for another name";
constexpr const char* miss_text = "a text that no catalogue holds at all";

// Allocations per call, over the benchmark's iterations.
class AllocationCount {
public:
    explicit AllocationCount(benchmark::State& state) : state_(state), start_(allocations.load()) {}
    ~AllocationCount() {
        // The right side of an assignment is evaluated first, so the difference is taken before
        // the map entry for this name is made. kAvgIterations divides by the iterations: 3,000
        // allocations over 1,000 iterations print as 3.
        state_.counters["allocs/call"] = benchmark::Counter(
            static_cast<double>(allocations.load() - start_), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    std::size_t start_;
};

void persian_interface() { harvel::i18n::set_ui_language("fa"); }

void BM_tr_hit(benchmark::State& state) {
    persian_interface();
    // Made after the language is set, so what that setup allocates is not counted.
    const AllocationCount count(state);
    for (auto _ : state) benchmark::DoNotOptimize(harvel::i18n::tr(hit_text));
}
BENCHMARK(BM_tr_hit);

void BM_tr_miss(benchmark::State& state) {
    persian_interface();
    const AllocationCount count(state);
    for (auto _ : state) benchmark::DoNotOptimize(harvel::i18n::tr(miss_text));
}
BENCHMARK(BM_tr_miss);

void BM_dgettext_hit(benchmark::State& state) {
    // No allocation count here: glibc takes its memory from malloc directly, which the replaced
    // operator new does not see.
    for (auto _ : state) benchmark::DoNotOptimize(dgettext(domain, hit_text));
}
BENCHMARK(BM_dgettext_hit);

void BM_dgettext_miss(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(dgettext(domain, miss_text));
}
BENCHMARK(BM_dgettext_miss);

void BM_tr_n(benchmark::State& state) {
    persian_interface();
    const AllocationCount count(state);
    std::uint64_t n = 0;
    // The number runs from 1 to 999, then 0, and round again, so the loop meets different plural
    // choices.
    for (auto _ : state) benchmark::DoNotOptimize(harvel::i18n::tr_n(++n % 1000, "{n} file", "{n} files"));
}
BENCHMARK(BM_tr_n);

void BM_dngettext(benchmark::State& state) {
    unsigned long n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(dngettext(domain, "{n} file", "{n} files", ++n % 1000));
}
BENCHMARK(BM_dngettext);

void BM_format_named_ascii(benchmark::State& state) {
    const AllocationCount count(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(harvel::i18n::format_named(
            "cannot save {path}: the disk is full ({error}){suffix}",
            {{"path", "/home/user/Downloads/archive.zip"}, {"error", "No space left on device"}, {"suffix", ""}}));
    }
}
BENCHMARK(BM_format_named_ascii);

void BM_format_named_persian(benchmark::State& state) {
    const AllocationCount count(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(harvel::i18n::format_named(
            "ذخیرهٔ {path} ممکن نیست: دیسک پر است ({error}){suffix}",
            {{"path", "/home/user/Downloads/archive.zip"}, {"error", "No space left on device"}, {"suffix", ""}}));
    }
}
BENCHMARK(BM_format_named_persian);

}  // namespace

// malloc(0) may return null, which would pass for a failure here, so an empty request takes one
// byte. The default array form calls this one and is counted too.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

int main(int argc, char** argv) {
    // gettext follows the process locale; the text lookup reads none of it.
    if (!std::setlocale(LC_ALL, "fa_IR.UTF-8")) {
        std::fprintf(stderr, "text_lookup_bench: the fa_IR.UTF-8 locale is missing (locales-all)\n");
        return 1;
    }
    bindtextdomain(domain, HARVEL_BENCH_LOCALE_DIR);
    bind_textdomain_codeset(domain, "UTF-8");
    // dgettext returns the text it was given when it finds no translation, so equal text means no
    // catalogue; BM_dgettext_hit would then time a miss.
    if (std::string_view(dgettext(domain, hit_text)) == hit_text) {
        std::fprintf(stderr, "text_lookup_bench: the message catalogue did not load\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The feeds window's "Download rules" tab without a display: 10 feeds of
// 200 articles each and a regular-expression rule that reads all of them.
// Two frames and the matching in one run: an unchanged frame, whose
// preview is the one kept from the frame before; a frame just after a
// typed change of the rule, which only asks for the matching; and the
// matching itself, as the job on the blocking pool runs it, which the
// window thread no longer pays. The aim: a frame after an edit costs at
// most a tenth of the matching. Prints Google Benchmark's figures;
// asserts nothing.
//
//   rules_panel_bench

#include <benchmark/benchmark.h>

#include <string>

#include "app/feeds/rss_dialog.h"
#include "ui/feeds/rss_window.h"
#include "ui/memory/widget_ui.h"
#include "ui/testing/headless_window.h"
#include "bench/english_text.h"
#include "ui/text/text_engine.h"

using namespace harvel;

namespace {

constexpr std::size_t feed_count = 10;
constexpr std::size_t articles_each = 200;
constexpr float width = 760;
constexpr float height = 500;

model::rss::Store store_of_feeds() {
    model::rss::Store store = model::rss::Store::empty();
    for (std::size_t f = 0; f < feed_count; ++f) {
        model::rss::Feed feed;
        feed.id = store.take_id();
        feed.title = "Feed " + std::to_string(f);
        for (std::size_t a = 0; a < articles_each; ++a) {
            const std::string n = std::to_string(f * articles_each + a);
            feed.articles.push_back({n, "Show S0" + std::to_string(1 + a % 9) + "E" + n + (a % 3 ? " 720p" : " 480p"),
                                     "magnet:?xt=urn:btih:" + n, "", "", std::nullopt});
        }
        store.feeds.push_back(std::move(feed));
    }
    model::rss::Rule rule = model::rss::Rule::create(store.take_id(), "shows");
    rule.regex = true;
    rule.must = "show s0[1-4]e\\d+ (720|1080)p";
    store.rules.push_back(std::move(rule));
    return store;
}

enum class Mode { unchanged, after_edit };

void RulesFrame(benchmark::State& state, Mode mode) {
    auto engine = harvel::bench::english_text_engine();
    if (!engine) {
        state.SkipWithError("no text engine");
        return;
    }
    ui::testing::HeadlessWindow window(width, height);
    model::rss::Store store = store_of_feeds();
    app::feeds::RssDialog dialog = app::feeds::RssDialog::create(store, 1);
    ui::feeds::PanelMemory kept;
    const auto body = ui::memory::memory_body(engine.get(), [&](ui::memory::WidgetUi& ui) {
        ui::feeds::rules_panel(dialog, ui, {0, 0}, store, kept);
    });
    window.frame(body);
    bool edited = false;
    for (auto _ : state) {
        if (mode == Mode::after_edit) {
            edited = !edited;
            store.rules[0].must = edited ? "show s0[1-5]e\\d+ (720|1080)p" : "show s0[1-4]e\\d+ (720|1080)p";
        }
        window.frame(body);
    }
}

void RulesMatching(benchmark::State& state) {
    const model::rss::Store store = store_of_feeds();
    for (auto _ : state) benchmark::DoNotOptimize(ui::feeds::rule_takes_now(store, store.rules[0]));
}

}  // namespace

BENCHMARK_CAPTURE(RulesFrame, unchanged, Mode::unchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RulesFrame, after_edit, Mode::after_edit)->Unit(benchmark::kMicrosecond);
BENCHMARK(RulesMatching)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

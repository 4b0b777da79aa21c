// One frame of the main window without a display: the App holding 10,000
// and 100,000 downloads (8 of them marked downloading), the list sorted by
// Size with a Contains filter on File Name that most rows pass, the
// categories tree, toolbar, menu bar and status bar drawn in a 1280 × 800
// window; MainWindowFrame draws the same view each frame, MainWindowScroll
// scrolls the list a page further each frame. The aim is at most 8 ms of
// the window thread's CPU a frame, scrolled or not. The downloading rows
// have no engine transfer behind them here, so their texts come from the
// kept texts like the others'. Prints Google Benchmark's figures (CPU is
// the thread's); asserts nothing.
//
//   main_frame_bench

#include <benchmark/benchmark.h>

#include <memory>

#include "app/core/app.h"
#include "bench/support/generated_rows.h"
#include "engine/async/runtime.h"
#include "ui/main/frame/main_window.h"
#include "ui/memory/widget_ui.h"
#include "ui/testing/headless_window.h"
#include "bench/english_text.h"
#include "ui/text/text_engine.h"

using namespace harvel;
using namespace harvel::ui;

namespace {

constexpr std::uint64_t running = 8;
constexpr float row_height = 17;
constexpr std::size_t page_rows = 38;  // the rows a 1280 × 800 window shows
constexpr float width = 1280;
constexpr float height = 800;

// Frames of the main window over `row_count` rows; the list scrolled a
// page further before each when `scrolled`.
void main_frames(benchmark::State& state, bool scrolled) {
    const auto row_count = static_cast<std::uint64_t>(state.range(0));
    auto engine = harvel::bench::english_text_engine();
    if (!engine) {
        state.SkipWithError("no text engine");
        return;
    }
    engine::Runtime runtime(1);
    auto [sender, receiver] = ipc::make_request_channel();
    app::AppLinks links{runtime.executor(), std::make_shared<app::HeadlessContext>(), std::move(receiver)};
    links.list_path = "/nonexistent/downloads.json";
    auto application = app::App::create(std::move(links), bench::generated_list(row_count, running));
    mainframe::MainWindowState window_state;
    window_state.list.layout.sort = model::ColumnSort{2, true};
    window_state.list.filters[0] = list::ColumnFilter::containing(".");
    testing::HeadlessWindow window(width, height);
    const auto body = memory::memory_body(engine.get(), [&](memory::WidgetUi& ui) {
        mainframe::main_window(*application, ui, window_state, width, height, 0);
    });
    window.frame(body);
    std::size_t first = 0;
    for (auto _ : state) {
        if (scrolled) {
            first = (first + page_rows) % (row_count - page_rows);
            window_state.list.scroll_y = static_cast<float>(first) * row_height;
        }
        window.frame(body);
    }
}

void MainWindowFrame(benchmark::State& state) { main_frames(state, false); }
void MainWindowScroll(benchmark::State& state) { main_frames(state, true); }

}  // namespace

BENCHMARK(MainWindowFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MainWindowScroll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// The download list's frame without a display: 10,000 rows, 40 in view,
// every one of the 13 columns shown, the list scrolled a page further each
// frame so the 520 cells in view are laid out afresh (shaping included);
// and the row filter over the 10,000 rows with two filters set (a Contains
// text on File Name and Values on Source). The aims are at most 2 ms of
// CPU for each. Prints Google Benchmark's figures; asserts nothing.
//
//   list_frame_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/main/list/download_list.h"
#include "ui/memory/widget_ui.h"
#include "ui/testing/headless_window.h"
#include "bench/english_text.h"
#include "ui/text/text_engine.h"
#include "ui/widgets/mirror/mirror_frame.h"

using namespace harvel::ui;

namespace {

constexpr std::size_t row_count = 10000;
constexpr float width = 1300;  // all 13 columns at their default widths
constexpr float height = 40 * 17 + 24 + 5;

std::vector<list::ListRow> rows() {
    const char* statuses[] = {"Waiting", "Downloading", "Stopped", "Complete", "Error"};
    std::vector<list::ListRow> made;
    made.reserve(row_count);
    for (std::size_t i = 0; i < row_count; ++i) {
        list::ListRow row;
        row.icon = row_icon::FileSmall{i % 2 ? "zip" : "mkv"};
        row.set_status_name(statuses[i % 5]);
        row.in_queue = i % 6 == 0;
        row.set_cell(0, "a download named " + std::to_string(i * 7919) + (i % 2 ? ".zip" : ".mkv"));
        row.set_cell(2, std::to_string(i % 977) + "." + std::to_string(i % 10) + " MB");
        row.set_cell(3, i % 5 == 1 ? std::to_string(i % 100) + "." + std::to_string(i % 7) + "%" : std::string(row.status_name()));
        row.set_cell(4, std::to_string(i % 60) + "m " + std::to_string(i % 59) + "s");
        row.set_cell(5, std::to_string(i % 900) + " KB/s");
        row.set_cell(6, "2026-12-" + std::to_string(10 + i % 18));
        row.set_cell(7, "description " + std::to_string(i));
        row.set_cell(8, "2026-11-" + std::to_string(10 + i % 18) + " 12:" + std::to_string(10 + i % 50));
        row.set_cell(9, i % 4 == 1 ? "Torrent" : "Web");
        row.set_cell(10, std::to_string(i % 40));
        row.set_cell(11, std::to_string(i % 3) + ".25");
        row.set_cell(12, std::to_string(i % 300) + " KB/s");
        made.push_back(std::move(row));
    }
    return made;
}

void ListFrame(benchmark::State& state) {
    auto engine = harvel::bench::english_text_engine();
    if (!engine) {
        state.SkipWithError("no text engine");
        return;
    }
    testing::HeadlessWindow window(width, height);
    const std::vector<list::ListRow> all = rows();
    const std::vector<std::uint8_t> selection(all.size(), 0);
    list::ListView view;
    const auto body = memory::memory_body(engine.get(), [&](memory::WidgetUi& ui) {
        widgets::MirrorScope mirror(0, width);
        list::ListOutcome outcome;
        list::download_list(outcome, ui, list::Rect{0, 0, width, height}, view, all, selection, std::nullopt, {});
    });
    window.frame(body);
    std::size_t first = 0;
    for (auto _ : state) {
        first = (first + 40) % (row_count - 40);
        view.scroll_y = static_cast<float>(first) * 17;
        window.frame(body);
    }
}
BENCHMARK(ListFrame)->Unit(benchmark::kMillisecond);

void RowFilter(benchmark::State& state) {
    const std::vector<list::ListRow> all = rows();
    list::ListView view;
    view.filters[0] = list::ColumnFilter::containing("NAMED 79");
    view.filters[9] = list::ColumnFilter::of_values({"Web"});
    std::size_t kept = 0;
    for (auto _ : state) {
        // Row by row, as the window builds its list.
        kept = static_cast<std::size_t>(
            std::ranges::count_if(all, [&](const list::ListRow& row) { return view.passes(row); }));
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(RowFilter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

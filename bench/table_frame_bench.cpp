// One frame of a dialog table on the headless window, 20 rows in view,
// each row painting a cut text label: 100 rows beside 1,000,000 rows (the
// frame lays out only the rows in view, so both should cost the same, at
// most 0.5 ms), and 1,000,000 rows with the screen reader connected (at
// most 300 rows laid out, shown by the "laid_out" counter). Asserts
// nothing.
//
//   table_frame_bench

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ui/memory/access/access_bridge.h"
#include "ui/memory/widget_ui.h"
#include "ui/table/row_list.h"
#include "ui/testing/headless_window.h"
#include "bench/english_text.h"
#include "ui/text/text_engine.h"
#include "ui/text_widgets/cut_labels.h"

using namespace harvel::ui;

namespace {

text::TextEngine& engine() {
    static std::unique_ptr<text::TextEngine> made = [] {
        auto created = harvel::bench::english_text_engine();
        if (!created) std::abort();
        return created;
    }();
    return *made;
}

void table_frame(benchmark::State& state, bool reader) {
    const auto rows = static_cast<std::uint64_t>(state.range(0));
    memory::ui_access::set_bridge_active(reader);
    testing::HeadlessWindow window(600, 500);
    table::RowListState list;
    list.top = rows / 2 > 20 ? rows / 2 : 0;
    const table::Rect rect{10, 10, 500, 10 + 4 + 20 * 17};
    std::uint64_t laid_out = 0;
    const host::FrameBody body = memory::memory_body(&engine(), [&](memory::WidgetUi& ui) {
        laid_out = 0;
        table::winui::row_list(ui, "bench-rows", rect, rows, 17, list, [&](table::RowContext& row) {
            ++laid_out;
            row.label = "file " + std::to_string(row.row) + " of a long list with a name that is cut.zip";
            text_widgets::winui::elided_label(ui, row.rect.x0 + 4, row.rect.y0 + 13, row.label, row.text_colour,
                                              row.rect.x0 + 200, {"bench-cell", row.row});
        });
    });
    for (auto _ : state) {
        window.advance(std::chrono::milliseconds(16));
        window.frame(body);
    }
    state.counters["laid_out"] = static_cast<double>(laid_out);
    memory::ui_access::set_bridge_active(false);
}

void BM_TableFrame(benchmark::State& state) { table_frame(state, false); }
void BM_TableFrameWithReader(benchmark::State& state) { table_frame(state, true); }

}  // namespace

BENCHMARK(BM_TableFrame)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableFrameWithReader)->Arg(1000000)->Unit(benchmark::kMicrosecond);

#pragma once
// The list tests' rig: a headless 900 × 600 window whose frames draw the
// download list over fixture rows, and short steps of the pointer on it.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "memory_support.h"
#include "ui/main/list/download_list.h"

namespace harvel::ui::list::testing {

// A few rows of every kind: Web and Torrent, queued, one in Error.
std::vector<ListRow> fixture_rows(std::size_t count);

class ListTest : public memory::testing::MemoryTest {
public:
    std::optional<ui::testing::HeadlessWindow> window{std::in_place, 900.0f, 600.0f};
    ListView view;
    std::vector<ListRow> rows = fixture_rows(5);
    std::vector<std::uint8_t> selection;
    std::optional<std::size_t> focused;
    // Runs in the frame after the list, while its pass is open.
    std::function<void(memory::WidgetUi&)> after;
    ListOutcome outcome;
    widgets::PaintRecord record;
    const Rect rect{0, 0, 900, 600};

    text::TextEngine& text_engine() { return engine(); }
    // A new window, store and view, for the next case of a table.
    void fresh();
    void draw();
    // The span of a column as this frame's layout gives it.
    ColumnSpan span_of(std::uint64_t column) const;
    float header_y() const { return 2 + 12; }
    void move(float x, float y);
    void press(float x, float y);
    void release();
    void click(float x, float y);
    // Two clicks 0.1 s apart.
    void double_click(float x, float y);
    // Press, move to `to` in steps of at most 10 points, release.
    void drag(float from_x, float to_x, float y);
};

}  // namespace harvel::ui::list::testing

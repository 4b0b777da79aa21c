// The torrent data table over the headless harness: which rows are drawn,
// the bar's range and the wheel, a short list
// that does not scroll, a cell cut before the next column line, and the
// whole table mirrored right to left.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "scroll_support.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "ui/memory/state/value_kinds.h"
#include "ui/progress/torrent_table/torrent_table.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::progress {
namespace {

using namespace scroll::testing;

std::vector<TableRow> rows_of(std::size_t count) {
    std::vector<TableRow> rows;
    for (std::size_t i = 0; i < count; ++i) rows.push_back({{"r" + std::to_string(i) + ".bin", "1 MB", "50%"}});
    return rows;
}

bool drew(const widgets::PaintRecord& record, const std::string& text) {
    return std::any_of(record.begin(), record.end(), [&](const widgets::PaintedItem& item) {
        return item.kind == "text" && item.text == text;
    });
}

const widgets::PaintedItem* text_item(const widgets::PaintRecord& record, const std::string& start) {
    const auto found = std::find_if(record.begin(), record.end(), [&](const widgets::PaintedItem& item) {
        return item.kind == "text" && item.text.starts_with(start);
    });
    return found == record.end() ? nullptr : &*found;
}

class TorrentTable : public ScrollTest {
protected:
    widgets::PaintRecord draw(HeadlessWindow& window, const std::vector<TableRow>& rows, bool mirrored = false) {
        static const std::array<TableColumn, 3> columns{{{25, "File"}, {335, "Size"}, {430, "Done"}}};
        static constexpr std::array<float, 2> lines{330, 425};
        return recorded(
            window,
            [&](WidgetUi& ui) {
                if (mirrored) widgets::push_mirror(0, 548);
                torrent_table(ui, 0, 0, {.id = "t-files", .columns = columns, .lines = lines, .rows = rows, .visible = 6});
                if (mirrored) widgets::pop_mirror();
            },
            true);
    }
    std::size_t first() const {
        const auto kept = ui_store().get<memory::Index>(table_scroll_key("t-files"));
        return kept ? kept->value : 0;
    }
};

TEST_F(TorrentTable, SixVisibleOfTwentyDrawSevenRowsAndTheWheelMovesThem) {
    fresh();
    HeadlessWindow window(600, 500);
    const auto rows = rows_of(20);
    window.push(move_to(100, 320));
    auto record = draw(window, rows);
    for (int i = 0; i <= 6; ++i) EXPECT_TRUE(drew(record, "r" + std::to_string(i) + ".bin")) << i;
    EXPECT_FALSE(drew(record, "r7.bin"));

    window.push(notch(-1));
    draw(window, rows);
    EXPECT_GT(first(), 0U) << "a notch down over the rows scrolls them";
    ui_store().put(table_scroll_key("t-files"), memory::Index{100});
    record = draw(window, rows);
    EXPECT_TRUE(drew(record, "r14.bin")) << "a stored first row past the end is capped at 14";
    EXPECT_TRUE(drew(record, "r19.bin"));
    EXPECT_FALSE(drew(record, "r13.bin"));
}

TEST_F(TorrentTable, FourRowsHaveNoBarAndTheWheelLeavesThem) {
    fresh();
    HeadlessWindow window(600, 500);
    const auto rows = rows_of(4);
    window.push(move_to(100, 320));
    draw(window, rows);
    window.push(notch(-3));
    const auto record = draw(window, rows);
    EXPECT_EQ(first(), 0U);
    EXPECT_TRUE(drew(record, "r0.bin"));
    const bool bar = std::any_of(record.begin(), record.end(), [](const widgets::PaintedItem& item) {
        return item.rect.x0 >= 511 && item.rect.x1 <= 528 && item.rect.y0 >= 275 && item.kind != "text";
    });
    EXPECT_FALSE(bar);
}

TEST_F(TorrentTable, ALongCellIsCutBeforeTheNextLineAndTheTableMirrorsAsAWhole) {
    fresh();
    HeadlessWindow window(600, 500);
    const std::vector<TableRow> rows{{{std::string(120, 'w') + ".bin", "1 MB", "50%"}}};
    auto record = draw(window, rows);
    const widgets::PaintedItem* cell = text_item(record, "www");
    ASSERT_NE(cell, nullptr);
    EXPECT_LE(cell->rect.x1, 326.5F) << "cut 4 points before the line at 330";

    fresh();
    i18n::set_ui_language("fa");
    record = draw(window, rows, true);
    i18n::set_ui_language("en");
    const widgets::PaintedItem* title = text_item(record, "\xD9\x81\xD8\xA7\xDB\x8C\xD9\x84");
    ASSERT_NE(title, nullptr) << "the Persian title of the File column";
    EXPECT_GT(title->rect.x0, 400) << "the first column stands at the right";
    cell = text_item(record, "www");
    ASSERT_NE(cell, nullptr);
    EXPECT_GE(cell->rect.x0, 548 - 330 + 4 - 0.5F) << "cut where the mirrored line stands";
    const auto frame = std::find_if(record.begin(), record.end(), [](const widgets::PaintedItem& item) {
        return item.kind != "text" && item.rect.y0 == 273;
    });
    ASSERT_NE(frame, record.end());
    EXPECT_EQ(frame->rect.x0, 548 - 530) << "the frame mirrored inside the window's width";
}

}  // namespace
}  // namespace harvel::ui::progress

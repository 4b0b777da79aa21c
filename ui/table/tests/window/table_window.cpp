/*
 * Draws one frame of a demo dialog and prints what changed since the frame before. What must
 * outlast a frame lives in the caller's DemoState: the table's state, the last scroll position
 * told and whether the colours were told. Within a frame the list is drawn first, then typed text
 * may move the selection, and only after that are selection and scroll position compared and
 * printed. Drawing and searching take their row names from the same function, so a typed prefix
 * matches what the rows show.
 */
#include "table_window.h"

#include <cstdio>
#include <string>

#include "i18n/ui_locale.h"
#include "ui/memory/labels/label.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/text_widgets/reader_texts.h"
#include "ui/text_widgets/readonly_box.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::table::testing {
namespace {

// The header's table_rect is sized for 15 rows of this height (30 + 4 + 15 * 17 = 289), so the two
// must change together.
constexpr float row_height = 17;
const char* const first_rows[] = {"Alpha", "beta", "Bravo", "delta"};

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Output to a pipe is usually buffered in blocks; without the flush a program waiting for a
    // line might not get it until much later.
    std::fflush(stdout);
}

std::string hex(theme::Colour c) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", theme::red_of(c), theme::green_of(c), theme::blue_of(c));
    return text;
}

// A left-to-right rect where it is seen (mirrored inside a Persian frame).
Rect seen(const Rect& rect) {
    const float start = widgets::mirrored_span_start(rect.x0, rect.width());
    return Rect{start, rect.y0, start + rect.width(), rect.y1};
}

// The first four names are the same in both languages, so the same typed letters find them in
// either. Later rows carry their index: row 12 is "file 12 of an earlier download...".
std::string row_name(std::uint64_t row, bool persian) {
    if (row < std::size(first_rows)) return first_rows[row];
    const std::string number = std::to_string(row);
    return persian ? "پرونده شماره " + number + " از بارگیری‌های پیشین با نامی بلند"
                   : "file " + number + " of an earlier download with a long name.zip";
}

}  // namespace

void table_dialog(memory::WidgetUi& ui, DemoState& state, bool persian) {
    const theme::Palette& palette = theme::active_palette();
    if (!state.colours_told) {
        report("colours frame=" + hex(palette.list_frame) + " field=" + hex(palette.field) + " selection=" +
               hex(palette.selection) + " inactive=" + hex(palette.selection_inactive));
        state.colours_told = true;
    }
    // Kept as a named object so that it lasts until the function returns and the widgets below are
    // all placed inside it.
    widgets::MirrorScope frame(0, dialog_width);
    memory::winui::label(ui, table_rect.x0, table_rect.y0 - 6, persian ? "پرونده‌ها" : "Files", palette.text);

    state.table.label = "Files";
    const RowListOutput out = winui::row_list(
        ui, "demo-rows", seen(table_rect), demo_rows, row_height, state.table, [&](RowContext& row) {
            const std::string name = row_name(row.row, persian);
            text_widgets::winui::elided_label(ui, row.rect.x0 + 4, row.rect.y0 + 13, name, row.text_colour,
                                              row.rect.x1 - 4, {"demo-cell", row.row});
            // The label gets the whole name, even where the drawn text was cut to fit the row.
            row.label = name;
        });
    std::optional<std::uint64_t> moved = out.selected;
    // Runs only while the list has the focus. A typed jump replaces the list's own result, so a
    // frame with both still prints one "selected" line.
    if (out.focused && winui::row_list_typed(ui, state.table, "demo-rows", demo_rows,
                                             [&](std::uint64_t r) { return row_name(r, persian); }))
        moved = state.table.selected;
    if (moved) report("selected " + std::to_string(*moved));
    // The last reported position starts at 0, so a table that opens at its first row prints
    // nothing until it scrolls.
    if (state.table.top != state.reported_top) {
        state.reported_top = state.table.top;
        report("top " + std::to_string(state.table.top));
    }

    memory::winui::label(ui, 20, path_box.y0 + 13, persian ? "ذخیره در:" : "Save to:", palette.text);
    text_widgets::winui::readonly_box(
        ui, seen(path_box), "/home/someone/Downloads/Programs/a folder with a rather long name/installer-2.4.1.tar.gz",
        true, {"save-to"});
    text_widgets::winui::readonly_icon_box(ui, seen(Rect{100, 330, 380, 351}), "installer-2.4.1.tar.gz", true,
                                           {"file-name"},
                                           text_widgets::FileIcon{.kind = text_widgets::FileIcon::Kind::file, .extension = "gz"});
    text_widgets::winui::elided_label(
        ui, 20, 378,
        persian ? "این یادداشت بلندتر از جای خود است و با سه نقطه بریده می‌شود"
                : "This note is longer than its room and is cut with three full stops",
        palette.text, 300, {"note"});
    const std::string address = "https://downloads.example.org/installer-2.4.1.tar.gz";
    // The label returns the rect it took up, which then places the copyable text over the drawn
    // address.
    const Rect link = memory::winui::label(ui, 20, 400, address, palette.text_muted);
    text_widgets::winui::copyable_text(ui, link, {"address"}, address, false);
}

}  // namespace harvel::ui::table::testing

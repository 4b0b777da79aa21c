// The link grabber's rows; see grabber_table.h.

#include "ui/dialog_tables/rows/grabber_table.h"

#include <algorithm>

#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ui/dialog_tables/rows/row_parts.h"
#include "ui/dialogs/helpers/body_texts.h"
#include "ui/memory/labels/label.h"
#include "ui/row_icon/row_icon.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::dialog_tables::grabber {

namespace {

using model::grabber::GrabberLink;
using model::grabber::LinkCheckKind;

// Draws the link grabber's two kinds of row in one table and reports what was clicked. The frame's
// row list says for each line whether it is a package or a link and gives its index in the
// grabber's own list; package counts are looked up by the same package index. Nothing in the
// grabber is changed while drawing: clicks on expanders and boxes are put in the slots, which
// links_reaction turns into changes. Size and status positions come from one column helper, so the
// rows can line up with a header that uses it too.
theme::Colour check_colour(const GrabberLink& link, bool selected, theme::Colour row_colour) {
    if (selected) return row_colour;
    const theme::Palette& palette = theme::active_palette();
    switch (link.check.kind) {
    case LinkCheckKind::Online: return palette.success;
    case LinkCheckKind::Offline:
    case LinkCheckKind::Failed: return palette.error;
    default: return palette.text_muted;
    }
}

// Puts ", " only between parts that have text, so a name with an empty check text gives just the
// name, with no trailing comma.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

}  // namespace

// Both columns hang from the right edge, so widening the list gives the room to the names. An
// inner edge of 600 puts the sizes' right edge at 468 and the status text's left edge at 476.
GrabberColumns grabber_columns(float inner_right) { return {inner_right - 132, inner_right - 124}; }

// Three files of known size give the count and the total; with sizes partly known the total is
// worded as "at least"; with nothing known yet only "(3 files)" remains.
std::string package_text(const model::grabber::PackageCounts& counts) {
    const std::string files = i18n::tr_n(counts.count, "{n} file", "{n} files");
    // A known total is shown even when it is 0; the test for a total above 0 applies only while
    // sizes are missing.
    if (counts.sizes_known) return "(" + files + ", " + dialogs::size_label(counts.total) + ")";
    // Some sizes are not known yet: the known part is shown as a floor.
    if (counts.total > 0) {
        return "(" + files + ", " +
               i18n::format_named(i18n::tr("at least {size}"), {{"size", dialogs::size_label(counts.total)}}) + ")";
    }
    return "(" + files + ")";
}

table::RowListOutput links_table(memory::WidgetUi& ui, const memory::Rect& rect, const GrabberState& state,
                                 model::grabber::RowsAt rows, const std::vector<model::grabber::PackageCounts>& counts,
                                 table::RowListState& table_state, GrabberSlots& slots) {
    // The list's frame takes one unit on the right, so the columns are measured from just inside
    // it.
    const GrabberColumns columns = grabber_columns(rect.x1 - 1);
    return table::winui::row_list(ui, "grabber-list", rect, rows.size(), 18, table_state,
                                  [&](table::RowContext& row) {
        const model::grabber::GrabberRow entry = rows[row.row];
        const float left = row.rect.x0;
        const float right = row.rect.x1;
        const float top = row.rect.y0;
        if (entry.kind == model::grabber::GrabberRowKind::Link) {
            const GrabberLink& link = state.links[entry.index];
            // A copy for the box to work on; the link's own flag is left for links_reaction to
            // change.
            bool checked = link.checked;
            if (buttons::winui::row_check(row.ui, row.painter, left + 40, top + 2, checked, link.name,
                                          rows::row_key("grabber-link", entry.index))) {
                // The slots hold indices into the links or packages, not table rows, and the
                // widget keys use them too, so a link keeps its key when a package above it opens
                // or closes.
                slots.link_clicked = entry.index;
            }
            rows::file_type_icon(row.painter, platform::file_icon_key(link.name), left + 59, top + 1);
            rows::cell(row.ui, left + 79, top + 13, i18n::isolate_auto(link.name), row.text_colour,
                       columns.size_right - 70, "grabber-name", entry.index);
            const std::string size = link.size ? dialogs::size_label(*link.size) : std::string();
            // An unknown size leaves the column blank rather than showing a zero.
            if (!size.empty()) rows::right_text(row.ui, columns.size_right + 1, top + 13, size, row.text_colour);
            const std::string check = model::grabber::link_check_text(link);
            rows::cell(row.ui, columns.status_x, top + 13, check, check_colour(link, row.selected, row.text_colour),
                       right - 6, "grabber-state", entry.index);
            row.label = joined({link.name, check});
            return;
        }
        const model::grabber::GrabberPackage& package = state.packages[entry.index];
        const model::grabber::PackageCounts& package_counts = counts[entry.index];
        if (rows::expander(row.ui, row.painter, left + 6, top, top + 18, "grabber-arrow", entry.index,
                           package.expanded)) {
            slots.arrow_clicked = entry.index;
        }
        // The zero test comes first, so a package with no files shows as unchecked although its
        // checked number equals its count. With 5 files, 0 checked is unchecked, 5 is checked and
        // 2 is mixed.
        const model::CheckState check = package_counts.checked == 0 ? model::CheckState::Unchecked
                                        : package_counts.checked == package_counts.count
                                            ? model::CheckState::Checked
                                            : model::CheckState::Mixed;
        if (rows::tri_state_check(row.ui, row.painter, left + 22, top + 2, check, package.name, "grabber-pkg",
                                  entry.index)) {
            slots.package_clicked = entry.index;
        }
        row_icon::winui::draw_row_icon(row.ui, row.painter, row_icon::StaticIcon{"folder"}, left + 41, top + 1);
        // This is the x where the name must stop, not a width; the room left for it is this less
        // its start at left + 61.
        const float name_room = columns.status_x - 140;
        const float name_width = rows::cell(row.ui, left + 61, top + 13, i18n::isolate_auto(package.name),
                                            row.text_colour, name_room, "grabber-pkg-name", entry.index);
        const std::string what = package_text(package_counts);
        const theme::Colour what_colour = row.selected ? row.text_colour : theme::active_palette().text_muted;
        // The counts follow the name with a gap of 8, but a long name counts only up to its limit.
        // With the name starting at 62 and its limit at 336, a name 100 wide puts them at 170, and
        // one 400 wide at 344.
        rows::cell(row.ui, left + 61 + std::min(name_width, name_room - (left + 61)) + 8, top + 13, what, what_colour,
                   right - 8, "grabber-pkg-what", entry.index);
        row.label = package.name + ", " + i18n::tr_n(package_counts.count, "{n} file", "{n} files");
    });
}

}  // namespace harvel::ui::dialog_tables::grabber

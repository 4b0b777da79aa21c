// A torrent's file tree rows and their frame; see torrent_tree.h.

#include "ui/dialog_tables/rows/torrent_tree.h"

#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "ui/dialog_tables/rows/row_parts.h"
#include "ui/dialogs/helpers/body_texts.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::dialog_tables::torrentdlg {

namespace {

// Draws a torrent's files in two parts: file_tree_frame paints the box and header and returns the
// rectangle left for the rows, and file_tree_table fills such a rectangle with the listed nodes.
// Both set aside tree_progress_width at the right when there is progress, so the flag given to one
// must match the texts given to the other, or the size column leaves its heading. The tree is only
// read here; clicks go out through the slots.
platform::FileIconKey node_icon(const model::FileNode& node) {
    if (node.kind == model::FileNodeKind::Folder) {
        return {.kind = platform::FileIconKey::Kind::folder, .extension = std::nullopt};
    }
    return platform::file_icon_key(node.name);
}

}  // namespace

widgets::Rect file_tree_frame(memory::WidgetUi& ui, memory::Point origin, float left, float top, float right,
                              float bottom, bool progress) {
    using dialogs::design_rect;
    const theme::Palette& palette = theme::active_palette();
    const widgets::Painter& painter = ui.painter();
    const float header = top + tree_header_height;
    widgets::paint_box(painter, design_rect(origin, left, top, right, bottom), palette.list_frame);
    // The fills run from back to front: the list colour covers the whole inside, then the header
    // band and its line go over the top of it.
    widgets::fill_rect(painter, design_rect(origin, left + 1, top + 1, right - 1, bottom - 1), palette.list, 0);
    widgets::fill_rect(painter, design_rect(origin, left + 1, top + 1, right - 1, header), palette.header, 0);
    widgets::fill_rect(painter, design_rect(origin, left + 1, header, right - 1, header + 1), palette.header_sep, 0);
    memory::winui::label(ui, origin.x + left + 14, origin.y + top + 15, i18n::tr("Name"), palette.text);
    // For a right edge of 400 "Size" ends at 376, or at 312 with progress, when "Done" takes the
    // place ending at 376.
    const float size_right = right - 24 - (progress ? tree_progress_width : 0);
    memory::winui::right_label(ui, origin.x + size_right, origin.y + top + 15, i18n::tr("Size"), palette.text,
                               origin.x + left);
    if (progress) {
        memory::winui::right_label(ui, origin.x + right - 24, origin.y + top + 15, i18n::tr("Done"), palette.text,
                                   origin.x + size_right + 6);
    }
    // Inside the border and below the header's line: a top of 0 and a bottom of 200 leave 21 to
    // 199 for the rows.
    return design_rect(origin, left + 1, header + 1, right - 1, bottom - 1);
}

table::RowListOutput file_tree_table(memory::WidgetUi& ui, const memory::Rect& rect, const model::FileTree& tree,
                                     const std::vector<std::size_t>& listed, table::RowListState& state,
                                     TreeSlots& slots, std::span<const std::string> progress) {
    return table::winui::row_list(ui, "torrent-tree", rect, listed.size(), tree_row_height, state,
                                  [&](table::RowContext& row) {
        // The row number counts listed nodes, while this index is the node's place in the tree.
        // Widget keys, slots and progress use the index, so a node keeps its identity when opening
        // a folder shifts the rows below it.
        const std::size_t index = listed[row.row];
        const model::FileNode& node = tree[index];
        const bool folder = node.kind == model::FileNodeKind::Folder;
        const float left = row.rect.x0;
        const float right = row.rect.x1;
        const float top = row.rect.y0;
        // Each level indents by 16. At depth 2 the arrow area starts at 38 from the row's left,
        // the check box at 54, the icon at 73 and the name at 93.
        float x = left + 6 + static_cast<float>(node.depth) * 16;
        if (folder && rows::expander(row.ui, row.painter, x, top, top + tree_row_height, "torrent-arrow", index,
                                     node.expanded)) {
            // The click is only recorded, as the tree is const here; whoever reads the slots has
            // to apply it.
            slots.arrow = index;
        }
        // Files move on by the arrow's width too, so their boxes line up with those of folders at
        // the same depth.
        x += 16;
        if (rows::tri_state_check(row.ui, row.painter, x, top + 2, model::node_check_state(tree, index), node.name,
                                  "torrent-node", index)) {
            slots.check = index;
        }
        const std::string size = dialogs::size_label(node.size);
        x += 19;
        rows::file_type_icon(row.painter, node_icon(node), x, top + 0.5f);
        // An empty span makes this false for every node, which drops the column and keeps the
        // index from reading past the end.
        const bool has_progress = index < progress.size();
        const float size_right = right - 7 - (has_progress ? tree_progress_width : 0);
        const float size_width = memory::winui::body_text_width(row.ui, size);
        // The size is measured before the name is drawn because it decides the cut: a size ending
        // at 393 and 50 wide leaves the name room up to 330.
        rows::cell(row.ui, x + 20, top + 12, i18n::isolate_auto(node.name), row.text_colour,
                   size_right - 13 - size_width, "torrent-name", index);
        // The condition groups as (not a folder, or selected): only an unselected folder gets the
        // muted colour.
        const theme::Colour size_colour =
            !folder || row.selected ? row.text_colour : theme::active_palette().text_muted;
        rows::right_text(row.ui, size_right, top + 12, size, size_colour);
        row.label = node.name + ", " + size;
        if (has_progress) {
            rows::right_text(row.ui, right - 7, top + 12, progress[index], row.text_colour);
            row.label += ", " + progress[index];
        }
    });
}

}  // namespace harvel::ui::dialog_tables::torrentdlg

// The add-torrent dialog's file tree rows; see torrent_tree.h.

#include "ui/dialog_tables/rows/torrent_tree.h"

#include "i18n/bidi.h"
#include "ui/dialog_tables/rows/row_parts.h"
#include "ui/dialogs/helpers/body_texts.h"
#include "ui/memory/labels/label.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::dialog_tables::torrentdlg {

namespace {

platform::FileIconKey node_icon(const model::FileNode& node) {
    if (node.kind == model::FileNodeKind::Folder) {
        return {.kind = platform::FileIconKey::Kind::folder, .extension = std::nullopt};
    }
    return platform::file_icon_key(node.name);
}

}  // namespace

table::RowListOutput file_tree_table(memory::WidgetUi& ui, const memory::Rect& rect, const model::FileTree& tree,
                                     const std::vector<std::size_t>& listed, table::RowListState& state,
                                     TreeSlots& slots) {
    return table::winui::row_list(ui, "torrent-tree", rect, listed.size(), tree_row_height, state,
                                  [&](table::RowContext& row) {
        const std::size_t index = listed[row.row];
        const model::FileNode& node = tree[index];
        const bool folder = node.kind == model::FileNodeKind::Folder;
        const float left = row.rect.x0;
        const float right = row.rect.x1;
        const float top = row.rect.y0;
        float x = left + 6 + static_cast<float>(node.depth) * 16;
        if (folder && rows::expander(row.ui, row.painter, x, top, top + tree_row_height, "torrent-arrow", index,
                                     node.expanded)) {
            slots.arrow = index;
        }
        x += 16;
        if (rows::tri_state_check(row.ui, row.painter, x, top + 2, model::node_check_state(tree, index), node.name,
                                  "torrent-node", index)) {
            slots.check = index;
        }
        const std::string size = dialogs::size_label(node.size);
        x += 19;
        rows::file_type_icon(row.painter, node_icon(node), x, top + 0.5f);
        const float size_width = memory::winui::body_text_width(row.ui, size);
        rows::cell(row.ui, x + 20, top + 12, i18n::isolate_auto(node.name), row.text_colour,
                   right - 20 - size_width, "torrent-name", index);
        const theme::Colour size_colour =
            !folder || row.selected ? row.text_colour : theme::active_palette().text_muted;
        rows::right_text(row.ui, right - 7, top + 12, size, size_colour);
        row.label = node.name + ", " + size;
    });
}

}  // namespace harvel::ui::dialog_tables::torrentdlg

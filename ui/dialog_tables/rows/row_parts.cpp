// The row painters' shared pieces; see row_parts.h.

#include "ui/dialog_tables/rows/row_parts.h"

#include "ui/fileicons/draw_file_icon.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/labels/layout_helpers.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"
#include "ui/text_widgets/cut_labels.h"
#include "ui/widgets/paint/marks.h"

namespace harvel::ui::dialog_tables::rows {

// Small pieces that a row painter calls while its row is being drawn. The drawing ones paint at
// once at the position given and hand back a click or a width where there is one. Nothing is kept
// here between calls, so the caller must act on a click in the same frame and must give the
// widgets of one list distinct (id text, index) pairs.
buttons::winui::RowKey row_key(std::string_view id_text, std::uint64_t index) {
    return {memory::root_id(id_text), index, 0};
}

bool expander(memory::WidgetUi& ui, const widgets::Painter& painter, float x, float top, float bottom,
              std::string_view id_text, std::uint64_t index, bool open) {
    // The window's key goes into the id, so the same list open in two windows keeps separate
    // arrows; the index then separates the rows.
    const memory::UiId id = memory::with_part(memory::with_part(memory::root_id(id_text), ui.window_key()), index);
    // The hit area is mirrored here before interact gets it, while paint_expander below is handed
    // the left-to-right x.
    const memory::Rect area = memory::winui::mirror_rects({memory::Rect{x, top, x + 14, bottom}}).front();
    const memory::Response response = memory::interact(ui, id, area, memory::Sense::click);
    widgets::paint_expander(painter, x + 4, top + 5, open, true);
    return response.clicked;
}

bool tri_state_check(memory::WidgetUi& ui, const widgets::Painter& painter, float x, float y,
                     model::CheckState state, std::string_view reader_text, std::string_view id_text,
                     std::uint64_t index) {
    // A local copy: a change row_check makes to it is dropped, and the caller learns only of the
    // click. Mixed counts as unchecked here, so the mark painted afterwards lies over an unticked
    // box.
    bool checked = state == model::CheckState::Checked;
    const bool clicked = buttons::winui::row_check(ui, painter, x, y, checked, reader_text, row_key(id_text, index));
    if (state == model::CheckState::Mixed) widgets::paint_mixed_check(painter, x, y);
    return clicked;
}

float cell(memory::WidgetUi& ui, float x, float y, std::string_view text, theme::Colour colour, float right,
           std::string_view key_text, std::uint64_t index) {
    const memory::Rect shown =
        text_widgets::winui::elided_label(ui, x, y, text, colour, right, text_widgets::WidgetKey(key_text, index));
    return shown.x1 - shown.x0;
}

float right_text(memory::WidgetUi& ui, float end, float y, std::string_view text, theme::Colour colour) {
    // Measured first because the label is placed by its left edge: an end of 200 and a width of 45
    // start the text at 155.
    const float width = memory::winui::body_text_width(ui, text);
    memory::winui::label(ui, end - width, y, text, colour);
    return width;
}

platform::FileIconKey type_icon_key(std::string_view extension) {
    // Without an extension the key is built directly; otherwise a made-up name is keyed, "mp4" as
    // "file.mp4".
    if (extension.empty()) return {.kind = platform::FileIconKey::Kind::file, .extension = std::nullopt};
    return platform::file_icon_key("file." + std::string(extension));
}

void file_type_icon(const widgets::Painter& painter, const platform::FileIconKey& key, float x, float y) {
    fileicons::draw_file_icon(painter, key, x, y, 16);
}

}  // namespace harvel::ui::dialog_tables::rows

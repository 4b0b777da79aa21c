/*
 * Each function here registers its pointer area under an id made of a kind word and the caller's
 * key, so that key must stay the same from frame to frame. A label is drawn first, and the drawing
 * reports whether what it showed differs from the text. Just then does the label hand its rect and
 * the uncut text to the tip area; otherwise no area is registered for it.
 */
#include "ui/text_widgets/cut_labels.h"

#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/labels/hover_tip.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::text_widgets::winui {

Response full_text_tip(memory::WidgetUi& ui, const Rect& rect, const WidgetKey& key, std::string_view text) {
    const Response response = memory::interact(ui, widget_id(ui, "full-text", key), rect, memory::Sense::hover);
    memory::hover_tip(ui, response, text);
    return response;
}

Rect elided_label(memory::WidgetUi& ui, float x, float y, std::string_view text, theme::Colour colour,
                  float right_limit, const WidgetKey& key) {
    const memory::winui::LabelResult shown = memory::winui::single_line_label(ui, x, y, text, colour, right_limit);
    if (shown.changed) full_text_tip(ui, shown.rect, key, text);
    return shown.rect;
}

Response caption_area(memory::WidgetUi& ui, const Rect& rect, const WidgetKey& key, bool& flag, bool clickable) {
    const memory::UiId id = widget_id(ui, "caption", key);
    const Response response = memory::interact(ui, id, rect, clickable ? memory::Sense::click : memory::Sense::hover);
    // An area that was clickable in an earlier frame may still hold the focus; once inert it must
    // let go, or keys would stay with it.
    if (!clickable && memory::ui_memory::has_focus(id)) memory::ui_memory::clear_focus();
    if (clickable && response.clicked) flag = !flag;
    return response;
}

}  // namespace harvel::ui::text_widgets::winui

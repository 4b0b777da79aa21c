/*
 * Draws a text field's caption and ties the caption's access key to the field. field_label
 * translates first and right_field_label also works out the left edge, but both end in
 * field_caption, which draws the text, reports letter and name to the field's node, and moves the
 * focus when the key is pressed.
 */
#include "ui/edit/box/field_label.h"

#include <algorithm>
#include <string>
#include <vector>

#include "i18n/tr.h"
#include "ui/buttons/push/push_button.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::edit::winui {

widgets::Rect field_label(memory::WidgetUi& ui, memory::UiId field, float x, float y, std::string_view english,
                          theme::Colour colour, bool enabled, std::optional<float> right_limit) {
    return field_caption(ui, field, x, y, i18n::tr(english), english, colour, enabled, right_limit);
}

widgets::Rect field_caption(memory::WidgetUi& ui, memory::UiId field, float x, float y, std::string_view caption,
                            std::string_view english, theme::Colour colour, bool enabled,
                            std::optional<float> right_limit) {
    const memory::winui::MarkedCaption marked = memory::winui::strip_marks(caption);
    const auto measure = [&](std::string_view text) { return memory::winui::body_text_width(ui, text); };
    // Measured without the marks, since they are not drawn. With x = 10 and a limit of 110 there
    // is room for 100 points: a caption exactly that wide is drawn whole, a wider one is cut.
    const widgets::Rect rect =
        right_limit && measure(marked.text) > *right_limit - x
            ? memory::winui::label(ui, x, y, memory::winui::elide(measure, marked.text, *right_limit - x), colour)
            : memory::winui::caption_label(ui, x, y, caption, colour);
    // Comes before the early returns, so that a disabled field or one in an unfocused window still
    // has its name and letter.
    memory::ui_access::field_letter(ui, field, memory::winui::access_key_of(caption), marked.text);
    if (!marked.key_index || !enabled || !ui.window_focused()) return rect;
    const std::vector<std::size_t> starts = memory::winui::character_starts(marked.text);
    // The key's text runs from its own start to the next one, so both entries must exist. It may
    // be several bytes long: a Persian letter takes two in UTF-8.
    if (*marked.key_index + 1 >= starts.size()) return rect;
    const std::size_t first = starts[*marked.key_index];
    const std::string_view key = std::string_view(marked.text).substr(first, starts[*marked.key_index + 1] - first);
    if (buttons::winui::access_key_pressed(ui, key, english)) memory::ui_memory::request_focus(ui, field);
    return rect;
}

RightFieldLabel right_field_label(memory::WidgetUi& ui, memory::UiId field, float right_edge, float y,
                                  std::string_view english, theme::Colour colour, bool enabled, float left_limit) {
    const std::string caption = i18n::tr(english);
    const float width = memory::winui::body_text_width(ui, memory::winui::strip_marks(caption).text);
    const float end = right_edge + 1;
    // With right_edge 100 and left_limit 20 the end is 101. A width of 60 starts at 41 and fits; a
    // width of 90 would start at 11, is held at 20 and has 81 points left, so it is cut.
    const float left = std::max(left_limit, end - width);
    return {field_caption(ui, field, left, y, caption, english, colour, enabled, end), width > end - left};
}

}  // namespace harvel::ui::edit::winui

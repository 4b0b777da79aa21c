/*
 * Draws a face's caption and the line under its access key, both in the body font; without a text
 * engine neither paints anything.
 */
#include "ui/buttons/push/face_text.h"

#include <algorithm>

#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::buttons::winui {

// x is the text's left edge as it should appear on screen, already mirrored by the caller's
// layout.
void paint_face_text(memory::WidgetUi& ui, float x, float y, std::string_view text, theme::Colour colour) {
    if (!ui.engine()) return;
    const text::Font font = memory::winui::body_font();
    // The label painter mirrors inside an active frame; mirroring the
    // start first puts the text back where the face is.
    const float start = widgets::mirrored_span_start(x, ui.text_width(font, text));
    widgets::paint_label(ui.painter(), ui.canvas(), font, start, y, text, colour);
}

// key_byte is a byte offset into text, while access_key_span takes a character index. With
// characters starting at bytes 0, 1 and 3, key_byte 3 becomes index 2.
void paint_key_underline(memory::WidgetUi& ui, std::string_view text, std::size_t key_byte, float x, float y,
                         theme::Colour colour) {
    if (!ui.engine()) return;
    const std::vector<std::size_t> starts = memory::winui::character_starts(text);
    const auto index = static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), key_byte) - starts.begin());
    const auto [first, last] = memory::winui::access_key_span(ui, memory::winui::body_font(), text, index, x);
    // The line is one point high, 3 points below y, and reaches one point past the end of the
    // span.
    widgets::paint_box(ui.painter(), widgets::Rect{first, y + 3, last + 1, y + 4}, colour);
}

}  // namespace harvel::ui::buttons::winui

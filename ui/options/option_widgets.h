#pragma once
// What the Options pages and their sub-windows are drawn from: the page
// heading (its icon on whole pixels, its title, the line under it), the
// title that ends where its English text ends, the group box whose cut caption
// shows whole on hover, the sub-windows' OK / Cancel pair, the edit and
// read-only fields, and the folder text the pages show. Positions are the design's, mirrored inside a
// right-to-left frame; a label's y is its baseline.

#include <filesystem>
#include <string>
#include <string_view>

#include "ui/edit/field/text_field.h"
#include "ui/iconset/drawn/drawn_icons.h"
#include "ui/memory/widget_ui.h"
#include "ui/text/text_engine.h"

namespace harvel::ui::options {

// Translated; when the translation differs, moved so that it ends where
// the English text would end in the same font. Returns its drawn rect.
widgets::Rect anchored_title(memory::WidgetUi& ui, const text::Font& font, float x, float y, std::string_view english);

// The page's icon in the square (x + 21, y + 54) – (x + 53, y + 86) with
// its edges on whole pixels, the title at (x + title_x, baseline y + 69)
// in the bold or the body font, and the line at y + 78 from x + line_start
// to x + line_end + 2. The heading's parts in left-to-right terms.
struct HeadingPlace {
    widgets::Rect icon;
    float line_y = 0;
    float line_from = 0;
    float line_to = 0;
};
HeadingPlace heading_place(float x, float y, float line_start, float line_end, float pixels_per_point);
// The headings' font: bold, or the body font.
text::Font heading_font(bool bold);
void page_heading(memory::WidgetUi& ui, float x, float y, icons::DrawnIcon icon, std::string_view title, bool bold,
                  float title_x, float line_start, float line_end);

// The etched frame from (x + left, y + top), `width` × `height`, with its
// translated caption (cut to width − 18) across the top edge's gap.
void group_box(memory::WidgetUi& ui, float x, float y, float left, float top, float width, float height,
               std::string_view caption);

enum class PairAnswer : std::uint8_t { nothing, ok, cancel };

// OK at (x + left, y + top), 73 × 21, the default button while enabled;
// Cancel 81 points further. Cancel or Escape cancel; OK or plain Enter
// accept only while OK is enabled.
PairAnswer ok_cancel(memory::WidgetUi& ui, float x, float y, float left, float top, bool ok_enabled);

// The dialogs' single-line and multi-line boxes over the rect.
edit::EditResponse edit_field(memory::WidgetUi& ui, const widgets::Rect& rect, std::string& text, bool enabled);
edit::EditResponse multiline_field(memory::WidgetUi& ui, const widgets::Rect& rect, std::string& text,
                                   std::string_view id, bool enabled);
// A read-only box (selectable, copyable) keyed by the rect's corner; the
// left-to-right one keeps an address or a fingerprint in its order right
// to left.
memory::Response read_only_field(memory::WidgetUi& ui, const widgets::Rect& rect, std::string_view text);
void read_only_ltr_field(memory::WidgetUi& ui, const widgets::Rect& rect, std::string_view text);

// The folder as the pages show it: with one "/" at its end.
std::string folder_text(const std::filesystem::path& folder);

}  // namespace harvel::ui::options

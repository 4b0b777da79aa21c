#pragma once
// What the Options pages and their sub-windows are drawn from: the title
// that ends where its English text ends, the group box whose cut caption
// shows whole on hover, the sub-windows' OK / Cancel pair, and the folder
// text the pages show. Positions are the design's, mirrored inside a
// right-to-left frame; a label's y is its baseline.

#include <filesystem>
#include <string>
#include <string_view>

#include "ui/memory/widget_ui.h"
#include "ui/text/text_engine.h"

namespace harvel::ui::options {

// Translated; when the translation differs, moved so that it ends where
// the English text would end in the same font. Returns its drawn rect.
widgets::Rect anchored_title(memory::WidgetUi& ui, const text::Font& font, float x, float y, std::string_view english);

// The etched frame from (x + left, y + top), `width` × `height`, with its
// translated caption (cut to width − 18) across the top edge's gap.
void group_box(memory::WidgetUi& ui, float x, float y, float left, float top, float width, float height,
               std::string_view caption);

enum class PairAnswer : std::uint8_t { nothing, ok, cancel };

// OK at (x + left, y + top), 73 × 21, the default button while enabled;
// Cancel 81 points further. Cancel or Escape cancel; OK or plain Enter
// accept only while OK is enabled.
PairAnswer ok_cancel(memory::WidgetUi& ui, float x, float y, float left, float top, bool ok_enabled);

// The folder as the pages show it: with one "/" at its end.
std::string folder_text(const std::filesystem::path& folder);

}  // namespace harvel::ui::options

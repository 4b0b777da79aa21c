#pragma once
// Texts for copying and for the screen reader: an area over a text the
// caller drew that offers the copy menu (it takes clicks, never the
// keyboard focus, so Ctrl+C does nothing there), an area that gives the
// screen reader a sentence drawn in pieces as one label, and which row of
// the download list the screen reader acted on.

#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/memory/interaction/area.h"
#include "ui/text_widgets/widget_key.h"

namespace harvel::ui::text_widgets::winui {

memory::Response copyable_text(memory::WidgetUi& ui, const memory::Rect& rect, const WidgetKey& key,
                               std::string_view text, bool show_tip);

void readable_text(memory::WidgetUi& ui, const memory::Rect& rect, const WidgetKey& key, std::string_view text);

// The first row in first … end − 1 the screen reader asked in this frame to
// click or to scroll into view; none when end ≤ first or there was none.
std::optional<std::uint64_t> screen_reader_row(memory::WidgetUi& ui, std::uint64_t first, std::uint64_t end);

}  // namespace harvel::ui::text_widgets::winui

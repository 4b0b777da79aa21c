#pragma once
// The two small steps every cell and title goes through: a text cut to a
// width with "..." (and whether it was cut, so its tip can show it whole),
// and the row's file icon. Each is one function, so the list takes the cut
// labels and the icon drawing of the window layer by changing one line.

#include <string>
#include <string_view>

#include "ui/row_icon/row_icon.h"
#include "ui/theme/colour.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::list {

struct CutText {
    std::string shown;
    bool cut = false;
};
// Cut in the body font to at most `width` points.
CutText cut_to_width(memory::WidgetUi& ui, std::string_view text, float width);
float text_width(memory::WidgetUi& ui, std::string_view text);

// A title's or a cell's text in the body font at `x` (as labels take it)
// with its baseline on `baseline`, drawn at once inside `clip` (given left
// to right): text left for the pass's end would be drawn unclipped, over
// the scroll bar's strip and past the list.
void paint_clipped_text(memory::WidgetUi& ui, float x, float baseline, std::string_view text, theme::Colour colour,
                        const widgets::Rect& clip);

// The row's icon with its top-left corner at (x, y), unmirrored.
void draw_row_icon(memory::WidgetUi& ui, const row_icon::RowIcon& icon, float x, float y);

// A rectangle given left to right, reflected in the innermost mirror frame.
widgets::Rect mirrored(const widgets::Rect& rect);
// A pointer x as the unmirrored layout sees it.
float unmirrored_x(float x);

}  // namespace harvel::ui::list

#pragma once
// One-line labels in the body font: painted with the kit's text (mirrored
// inside a right-to-left frame), cut with "..." to a width, moved left into
// free room before they are cut, or ended at a right edge. A short label
// (at most 80 characters) is remembered as the window's last caption, and
// the control drawn next to it or below it takes it as its screen-reader
// name (`last_caption_for`). Captions with access keys are painted without
// their marks and underline their key while access keys are shown.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/memory/access/access_tree.h"
#include "ui/memory/interaction/area.h"
#include "ui/text/text_engine.h"
#include "ui/theme/colour.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::memory::winui {

using theme::Colour;

inline constexpr std::size_t longest_caption = 80;  // characters a remembered caption may have

// "tahoma" at the theme's dialog size for the interface language.
text::Font body_font();
float body_text_width(WidgetUi& ui, std::string_view text);

struct LabelResult {
    Rect rect;
    bool changed = false;  // the shown text is not the given one
};

Rect label(WidgetUi& ui, float x, float y, std::string_view text, Colour colour);
// The caption before the control when it stands beside it (ending at most
// 4 points into it, overlapping its rows) or above it (its bottom from 24
// above the control's top to 3 below); taken, so only one control gets it.
std::optional<std::string> last_caption_for(WidgetUi& ui, const Rect& control);

LabelResult single_line_label(WidgetUi& ui, float x, float y, std::string_view text, Colour colour,
                              float right_edge);
// Where a label at `x` starts so that it ends 5 points before `right_edge`:
// `x` while it fits, else as far left as it needs, down to `left_limit`
// (NaN: no limit).
float fitted_label_x(WidgetUi& ui, float x, std::string_view text, float right_edge, float left_limit);
LabelResult right_label(WidgetUi& ui, float right_edge, float y, std::string_view text, Colour colour,
                        float left_limit);
// The painter's clip area as a text span: (left + 6, right − 6), unmirrored.
std::pair<float, float> clip_text_span(WidgetUi& ui);
// Cut at the clip area's end; a cut label shows its whole text as a tip.
Rect clipped_label(WidgetUi& ui, float x, float y, std::string_view text, Colour colour);

// First and last x of the underline under the key character `key_index`
// of a caption without marks painted at x.
std::pair<float, float> access_key_span(WidgetUi& ui, const text::Font& font, std::string_view caption,
                                        std::size_t key_index, float x);
// Paints a caption with '&' marks as a label, its key underlined while
// access keys are shown; the caption is drawn as given (translate first).
Rect caption_label(WidgetUi& ui, float x, float y, std::string_view caption, Colour colour);

// The widget's screen-reader node: its role, the caption as its name
// (marks removed, "&&" kept as '&'), enabled and selected.
void widget_access_info(WidgetUi& ui, const Response& response, AccessRole role, std::string_view caption,
                        bool enabled, Selected selected);

}  // namespace harvel::ui::memory::winui

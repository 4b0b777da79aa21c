#pragma once
// The other push-button forms: a row of captioned buttons against the
// trailing end of a band (the OK / Cancel rows of dialogs; mirrored to the
// band's left end right to left), a captionless icon button with a hover
// tip, and the drop-down face of combo boxes and menu buttons.

#include <cstdint>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "ui/buttons/push/button_colours.h"
#include "ui/memory/interaction/area.h"
#include "ui/text/caption_widths.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::buttons::winui {

using memory::Response;
using memory::WidgetUi;
using widgets::Rect;

inline constexpr float row_button_height = 21;
inline constexpr float row_button_gap = 8;
inline constexpr float row_button_minimum = 73;

struct RowButton {
    std::string caption;  // English, with its '&' mark
    ButtonKind kind = ButtonKind::normal;
};

// The buttons' rectangles in list order, mirrored through the active frame.
std::vector<Rect> button_row_rects(const text::MeasureText& measure, const std::vector<RowButton>& buttons, float x,
                                   float y, float dy, float band_width);
std::vector<Response> button_row(WidgetUi& ui, const std::vector<RowButton>& buttons, float x, float y, float dy,
                                 float band_width);

// A button of a row laid out from its classic place: its left edge and
// width in left-to-right terms.
struct ButtonPlace {
    float x = 0;
    float width = 0;
    bool operator==(const ButtonPlace&) const = default;
};
// Each button keeps its classic left edge while there is room; a caption
// wider than the classic width widens it to the right (to at most
// `widest`), and the next one moves right to keep its classic gap, at most
// `largest_gap`; a row that would end past `right` moves left as a whole,
// and one that would then begin left of its first classic edge narrows
// the buttons wider than their captions.
// `needed` is each caption's width with its margins.
std::vector<ButtonPlace> fit_buttons_rightward(std::span<const ButtonPlace> classic, std::span<const float> needed,
                                               float largest_gap, float right, float widest);
// The same with each caption's width measured (translated, its '&' left
// out) and its margins added.
std::vector<ButtonPlace> fit_captions_rightward(WidgetUi& ui, std::span<const ButtonPlace> classic,
                                                std::span<const std::string_view> english, float largest_gap,
                                                float right, float widest);

// The places as rectangles from (x, y), `height` high, mirrored through
// the active frame.
std::vector<Rect> place_rects(std::span<const ButtonPlace> places, float x, float y, float height);

// The caller paints the icon over the face.
Response icon_button(WidgetUi& ui, const Rect& rect, std::uint64_t key_a, std::uint64_t key_b, bool enabled,
                     std::string_view english_tip);

// Returns the corner radius it used.
float paint_dropdown_face(const widgets::Painter& painter, const Rect& rect, ButtonState state);

}  // namespace harvel::ui::buttons::winui

#pragma once
// Where the toolbar's eleven buttons stand: the fixed button table
// (captions and picture numbers), each caption's width in the toolbar's
// font, how many buttons fit the window's width whole, and each shown
// button's slot; the rest wait behind the overflow button at the row's end.
// Pure: a caption measure comes in, so the fit is checked without a window.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/text/caption_widths.h"

namespace harvel::ui::chrome {

inline constexpr std::size_t toolbar_button_count = 11;
inline constexpr float toolbar_min_slot = 66;     // points, whatever the caption
inline constexpr float toolbar_caption_pad = 12;  // a slot's width past its caption
inline constexpr float toolbar_drop_width = 15;   // the drop-down part of a split button
inline constexpr float toolbar_height = 70;       // from the menu bar's bottom (y + 20) to y + 90
inline constexpr float toolbar_overflow_width = 22;  // the overflow button at the row's end

// One button as the main window hands it in each frame: the English
// caption (translated here), its row of the table and whether it works now.
struct ToolbarButton {
    std::string caption;
    std::uint8_t number = 0;
    bool enabled = true;
};

// The table's English captions, by number.
const std::array<std::string_view, toolbar_button_count>& toolbar_captions();
// "Add Torrent", "Start Queue" and "Stop Queue" have a drop-down part.
bool toolbar_is_split(std::uint8_t number);
// The eleven buttons in the table's order with the given enabled flags.
std::vector<ToolbarButton> toolbar_buttons(const std::array<bool, toolbar_button_count>& enabled);

// A caption translated with the context "toolbar" first.
std::string toolbar_caption_text(std::string_view english);

struct LabelWidth {
    float width = 0;  // the translated caption, rounded to whole points
    float extra = 0;  // the drop-down part's width, or 0
};
// `captions` already translated; measured in the toolbar's font.
std::vector<LabelWidth> toolbar_label_widths(std::span<const std::string> captions,
                                             std::span<const ToolbarButton> buttons,
                                             const text::MeasureText& measure);

// A button's main part: its caption plus padding, never under 66 points.
float toolbar_slot(float width);
// How many of the buttons, from the first, stand in a row `width` wide:
// all when their natural widths fit; otherwise as many as fit whole beside
// the overflow button, which holds the rest.
std::size_t toolbar_fit(std::span<const LabelWidth> widths, float width);

struct ToolbarPlace {
    float left = 0;      // from the row's left edge, unmirrored
    float slot = 0;      // the main part's width
    float extra = 0;     // the drop-down part's width
    std::string caption;  // translated, always whole
    float caption_width = 0;
};

struct ToolbarRow {
    // The buttons shown: the first places.size() of those handed in,
    // side by side from `x` with no gap.
    std::vector<ToolbarPlace> places;
    // The overflow button's left edge (unmirrored), at the row's right end;
    // none when every button is shown.
    std::optional<float> overflow_left;
};
ToolbarRow toolbar_layout(std::span<const ToolbarButton> buttons, float x, float width,
                          const text::MeasureText& measure, std::span<const std::string> translated);

}  // namespace harvel::ui::chrome

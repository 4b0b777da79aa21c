/*
 * Works out the toolbar's buttons, widths and positions without drawing, so it can run with any
 * text measure. Each caption's width becomes a slot, toolbar_fit counts how many leading slots
 * fit, and toolbar_layout sets those side by side and places the overflow button if some are left
 * out. Buttons and captions are matched by index throughout.
 */
#include "ui/main/toolbar/toolbar_layout.h"

#include <algorithm>
#include <cmath>

#include "i18n/tr.h"

namespace harvel::ui::chrome {

const std::array<std::string_view, toolbar_button_count>& toolbar_captions() {
    // The order is the numbering: toolbar_buttons gives each button its index here as its number,
    // and toolbar_is_split picks the split ones by that number, so a moved caption needs both kept
    // in step.
    static constexpr std::array<std::string_view, toolbar_button_count> captions{
        "Add URL", "Add Torrent", "Resume",  "Stop",        "Stop All",   "Delete",
        "Delete Completed", "Options", "Scheduler", "Start Queue", "Stop Queue",
    };
    return captions;
}

bool toolbar_is_split(std::uint8_t number) { return number == 1 || number == 9 || number == 10; }

std::vector<ToolbarButton> toolbar_buttons(const std::array<bool, toolbar_button_count>& enabled) {
    std::vector<ToolbarButton> buttons;
    buttons.reserve(toolbar_button_count);
    for (std::size_t i = 0; i < toolbar_button_count; ++i)
        buttons.push_back({.caption = std::string(toolbar_captions()[i]),
                           .number = static_cast<std::uint8_t>(i),
                           .enabled = enabled[i]});
    return buttons;
}

std::string toolbar_caption_text(std::string_view english) { return i18n::tr_ctx("toolbar", english); }

// There must be at least as many captions as buttons, in the same order. Widths are rounded to
// whole points, so fractions do not add up along the row.
std::vector<LabelWidth> toolbar_label_widths(std::span<const std::string> captions,
                                             std::span<const ToolbarButton> buttons,
                                             const text::MeasureText& measure) {
    std::vector<LabelWidth> widths;
    widths.reserve(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i)
        widths.push_back({.width = std::round(measure(captions[i])),
                          .extra = toolbar_is_split(buttons[i].number) ? toolbar_drop_width : 0});
    return widths;
}

float toolbar_slot(float width) { return std::max(width + toolbar_caption_pad, toolbar_min_slot); }

std::size_t toolbar_fit(std::span<const LabelWidth> widths, float width) {
    float whole = 0;
    for (const LabelWidth& w : widths) whole += toolbar_slot(w.width) + w.extra;
    // The whole row is tried first, without the overflow button's room; a row exactly as wide as
    // the window still fits.
    if (whole <= width) return widths.size();
    const float room = width - toolbar_overflow_width;
    float used = 0;
    std::size_t shown = 0;
    for (const LabelWidth& w : widths) {
        used += toolbar_slot(w.width) + w.extra;
        // Stops at the first button that does not fit, even if a narrower one follows, so the
        // shown buttons stay an unbroken front part of the list. In a very narrow window the room
        // is negative and the count is 0.
        if (used > room) break;
        ++shown;
    }
    return shown;
}

ToolbarRow toolbar_layout(std::span<const ToolbarButton> buttons, float x, float width,
                          const text::MeasureText& measure, std::span<const std::string> translated) {
    const std::vector<LabelWidth> widths = toolbar_label_widths(translated, buttons, measure);
    const std::size_t shown = toolbar_fit(widths, width);
    ToolbarRow row;
    row.places.reserve(shown);
    float left = x;
    for (std::size_t i = 0; i < shown; ++i) {
        row.places.push_back({.left = left,
                              .slot = toolbar_slot(widths[i].width),
                              .extra = widths[i].extra,
                              .caption = translated[i],
                              .caption_width = widths[i].width});
        left += row.places.back().slot + row.places.back().extra;
    }
    // Set against the row's end, whatever gap the last button leaves: a row from 0 across 842
    // gives 820.
    if (shown < buttons.size()) row.overflow_left = x + width - toolbar_overflow_width;
    return row;
}

}  // namespace harvel::ui::chrome

#include "ui/main/toolbar/toolbar_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "i18n/tr.h"
#include "ui/memory/labels/elide.h"

namespace harvel::ui::chrome {

const std::array<std::string_view, toolbar_button_count>& toolbar_captions() {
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

float toolbar_slot(float width, float cap) {
    return std::max(std::min(width + toolbar_caption_pad, cap), toolbar_min_slot);
}

namespace {

double row_width(std::span<const LabelWidth> widths, double cap) {
    double sum = 0;
    for (const LabelWidth& w : widths)
        sum += std::max(std::min(static_cast<double>(w.width) + toolbar_caption_pad, cap),
                        static_cast<double>(toolbar_min_slot)) +
               w.extra;
    return sum;
}

}  // namespace

std::optional<float> toolbar_cap(std::span<const LabelWidth> widths, float width) {
    constexpr double none = std::numeric_limits<double>::infinity();
    if (width >= row_width(widths, none)) return std::nullopt;
    double lo = toolbar_min_slot;
    double hi = toolbar_min_slot;
    for (const LabelWidth& w : widths) hi = std::max(hi, static_cast<double>(w.width) + toolbar_caption_pad);
    for (int round = 0; round < 30; ++round) {
        const double mid = (lo + hi) / 2;
        if (width >= row_width(widths, mid)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return static_cast<float>(std::floor(lo));
}

std::vector<ToolbarPlace> toolbar_layout(std::span<const ToolbarButton> buttons, float x, float width,
                                         const text::MeasureText& measure,
                                         std::span<const std::string> translated) {
    const std::vector<LabelWidth> widths = toolbar_label_widths(translated, buttons, measure);
    const float cap = toolbar_cap(widths, width).value_or(std::numeric_limits<float>::infinity());
    std::vector<ToolbarPlace> places;
    places.reserve(buttons.size());
    float left = x;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        ToolbarPlace place;
        place.left = left;
        place.slot = toolbar_slot(widths[i].width, cap);
        place.extra = widths[i].extra;
        place.caption = translated[i];
        place.cut = widths[i].width + toolbar_caption_pad > place.slot;
        place.shown = place.cut ? memory::winui::elide(measure, place.caption, place.slot - toolbar_caption_pad)
                                : place.caption;
        place.shown_width = std::round(place.cut ? measure(place.shown) : widths[i].width);
        left += place.slot + place.extra;
        places.push_back(std::move(place));
    }
    return places;
}

}  // namespace harvel::ui::chrome

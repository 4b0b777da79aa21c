/*
 * Turns an English caption into a control's width: the caption is translated, measured through the
 * caller's function and given a fixed allowance.
 */
#include "ui/text/caption_widths.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "i18n/tr.h"

namespace harvel::ui::text {

namespace {

std::string without_marks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

}  // namespace

float check_box_width(const MeasureText& measure, float x, std::string_view source) {
    return x + 16 + measure(without_marks(i18n::tr(source)));
}

float access_key_width(const MeasureText& measure, std::string_view source, float designed) {
    const float width = measure(without_marks(i18n::tr(source)));
    const float grown = std::ceil(width + 16);
    // With designed at 80, a text of 77 is over 76 and gives 93, one of 70 gives 80, and one of 50
    // gives 66.
    return width > designed - 4 ? grown : std::min(grown, designed);
}

float clamped_caption_width(const MeasureText& measure, std::string_view source, float minimum,
                            float maximum) {
    // std::clamp needs its lower bound at or under the upper one, so a maximum below the minimum
    // counts as the minimum.
    return std::clamp(access_key_width(measure, source, minimum), minimum, std::max(maximum, minimum));
}

float padded_caption_width(const MeasureText& measure, std::string_view source, float minimum) {
    return std::max(minimum, std::ceil(measure(i18n::tr(source)) + 24));
}

}  // namespace harvel::ui::text

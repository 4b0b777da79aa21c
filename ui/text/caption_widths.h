#pragma once
// The width rules of captioned controls. Each takes the English source
// text, translates it, and measures it with the caller's measure of the
// body font, so widgets size themselves to the translated caption.

#include <functional>
#include <string_view>
#include <utility>

namespace harvel::ui::text {

// Width in points of a text on one line in the body font.
using MeasureText = std::function<float(std::string_view)>;

float check_box_width(const MeasureText& measure, float x, std::string_view source);
// '&' marks are not measured.
float access_key_width(const MeasureText& measure, std::string_view source, float designed);
float clamped_caption_width(const MeasureText& measure, std::string_view source, float minimum,
                            float maximum);
// The caption is measured as it stands, '&' marks included.
float padded_caption_width(const MeasureText& measure, std::string_view source, float minimum);

}  // namespace harvel::ui::text

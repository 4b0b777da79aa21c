/*
 * Converts a size in points into whole pixels, each side on its own.
 */
#include "platform/frames/outer_size.h"

#include <cmath>
#include <limits>

namespace harvel::platform::win32 {

std::int32_t scaled_pixels(float points, double scale) {
    const double value = std::round(static_cast<double>(points) * scale);  // half away from zero
    if (std::isnan(value)) return 0;
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    // The limits are tested while the value is still a double, since casting one out of range is
    // undefined; infinities end here too.
    if (value <= low) return low;
    if (value >= high) return high;
    return static_cast<std::int32_t>(value);
}

PixelSize outer_size(InnerSize inner, double scale) {
    return {.width = scaled_pixels(inner.width, scale), .height = scaled_pixels(inner.height, scale)};
}

}  // namespace harvel::platform::win32

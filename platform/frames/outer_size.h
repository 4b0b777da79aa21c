#pragma once
// A window's size in pixels from its inner size in points. X11 sizes are
// inner sizes, so this is the whole step: each side times the scale,
// rounded half away from zero and saturated into 32 bits (NaN gives 0), so
// a broken size from a caller never wraps into a huge or negative window.

#include <cstdint>

namespace harvel::platform::win32 {

struct InnerSize {
    float width = 0;
    float height = 0;
};

struct PixelSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const PixelSize&) const = default;
};

std::int32_t scaled_pixels(float points, double scale);
PixelSize outer_size(InnerSize inner, double scale);

}  // namespace harvel::platform::win32

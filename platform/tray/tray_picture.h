#pragma once
// The tray icon's pictures: the program's PNG decoded once and made at the
// sizes panels ask for, as StatusNotifierItem's IconPixmap carries them
// (ARGB32, each pixel's bytes in network order: alpha, red, green, blue).

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace harvel::platform::tray {

struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> argb;
};

// The PNG at 22, 32 and 48 px; the error is the log's "no picture" reason
// ("0×0 px" for an unreadable or empty picture, the size when not square).
std::expected<std::vector<Pixmap>, std::string> tray_pixmaps(std::span<const std::uint8_t> png);

}  // namespace harvel::platform::tray

#pragma once
// A QR code drawn into a rectangle: encoded by libqrencode (its own
// choice of segments, versions 1 to 40, error correction Medium raised to
// Quartile and then High while the version stays the same), centred with
// a quiet zone of three modules, as large as whole-point modules allow,
// black on opaque white and never mirrored (a mirrored code doesn't read).

#include <optional>
#include <string_view>
#include <vector>

#include "ui/widgets/paint/painter.h"

namespace harvel::ui::dialogs {

struct QrModules {
    int width = 0;  // modules per side
    int version = 0;
    char level = 'M';         // M, Q or H
    std::vector<bool> dark;   // row by row
    bool at(int column, int row) const { return dark[static_cast<std::size_t>(row * width + column)]; }
};

// None when the text does not fit a version-40 code.
std::optional<QrModules> qr_modules(std::string_view text);

inline constexpr int qr_quiet_zone = 3;  // modules on each side

struct QrSquare {
    float left = 0;
    float top = 0;
    float module = 0;  // points
    float side = 0;
    bool operator==(const QrSquare&) const = default;
};
QrSquare qr_square(const widgets::Rect& rect, int modules);

void draw_qr_code(const widgets::Painter& painter, const widgets::Rect& rect, std::string_view text);

}  // namespace harvel::ui::dialogs

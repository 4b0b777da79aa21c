/*
 * Turns a text into a grid of dark and light modules, fits that grid into a rectangle and paints
 * it. Drawing runs the three steps in order: qr_modules encodes, qr_square picks the module size
 * and corner from the grid's width, and draw_qr_code fills one square for each dark module.
 */
#include "ui/dialogs/helpers/qr_code.h"

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "ui/theme/colour.h"

namespace harvel::ui::dialogs {
namespace {

constexpr unsigned char dark_bit = 1;  // libqrencode's module byte: bit 0 is dark

struct CodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
using Code = std::unique_ptr<QRcode, CodeDeleter>;

// Version 0 lets libqrencode take the smallest version that fits; any other number is only a
// minimum, so the result can be larger than asked for.
Code encoded(const std::string& text, int version, QRecLevel level) {
    return Code(QRcode_encodeString(text.c_str(), version, level, QR_MODE_8, 1));
}

}  // namespace

std::optional<QrModules> qr_modules(std::string_view text) {
    const std::string owned(text);
    Code code = encoded(owned, 0, QR_ECLEVEL_M);
    if (!code) return std::nullopt;
    char level = 'M';
    // A higher level as long as the code keeps its version.
    for (const auto& [next, name] : {std::pair{QR_ECLEVEL_Q, 'Q'}, std::pair{QR_ECLEVEL_H, 'H'}}) {
        Code raised = encoded(owned, code->version, next);
        // That is why the version is compared again. The last code that kept its size stays, and H
        // is not tried once Q has failed.
        if (!raised || raised->version != code->version) break;
        code = std::move(raised);
        level = name;
    }
    QrModules modules{.width = code->width, .version = code->version, .level = level, .dark = {}};
    const auto count = static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    modules.dark.reserve(count);
    for (std::size_t i = 0; i < count; ++i) modules.dark.push_back((code->data[i] & dark_bit) != 0);
    return modules;
}

QrSquare qr_square(const widgets::Rect& rect, int modules) {
    const int span = modules + 2 * qr_quiet_zone;
    // A 200 by 180 rectangle and 25 modules give a span of 31, so 180 / 31 is floored to 5 and the
    // side is 155. The minimum of 1 lets the square outgrow a rectangle smaller than the span.
    const float module = std::max(1.0F, std::floor(std::min(rect.width(), rect.height()) / static_cast<float>(span)));
    const float side = static_cast<float>(span) * module;
    return {std::round((rect.x0 + rect.x1) / 2 - side / 2), std::round((rect.y0 + rect.y1) / 2 - side / 2), module,
            side};
}

void draw_qr_code(const widgets::Painter& painter, const widgets::Rect& rect, std::string_view text) {
    const auto modules = qr_modules(text);
    // A text that can't be encoded leaves the rectangle untouched, without even the white ground.
    if (!modules) return;
    const QrSquare square = qr_square(rect, modules->width);
    widgets::fill_rect(painter, {square.left, square.top, square.left + square.side, square.top + square.side},
                       theme::white, 0);
    const float m = square.module;
    for (int row = 0; row < modules->width; ++row) {
        for (int column = 0; column < modules->width; ++column) {
            if (!modules->at(column, row)) continue;
            const float x = square.left + static_cast<float>(column + qr_quiet_zone) * m;
            const float y = square.top + static_cast<float>(row + qr_quiet_zone) * m;
            widgets::fill_rect(painter, {x, y, x + m, y + m}, theme::black, 0);
        }
    }
}

}  // namespace harvel::ui::dialogs

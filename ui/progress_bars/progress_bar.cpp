#include "ui/progress_bars/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "ui/theme/colour_math.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/gradient.h"

namespace harvel::ui::progress_bars {
namespace {

using widgets::GlossLook;
using widgets::GradientStop;

// The "progress" styles in the order theme files number them.
enum ProgressLook : std::uint8_t { look_line = 0, look_bar = 1, look_blocks = 2, look_gloss = 3 };
enum ButtonLook : std::uint8_t { button_luna = 2, button_aqua = 4 };

constexpr double sweep_speed = 0.6;    // sweeps a second
constexpr float sweep_travel = 1.4f;   // the segment's way: in from the left, out of the right
constexpr float sweep_width = 0.4f;

Rect mirrored(const Rect& rect) {
    const float x0 = widgets::mirrored_span_start(rect.x0, rect.width());
    return {x0, rect.y0, x0 + rect.width(), rect.y1};
}

GlossLook gloss_of(std::uint8_t button_look) {
    if (button_look == button_luna) return GlossLook::luna;
    if (button_look == button_aqua) return GlossLook::aqua;
    return GlossLook::aero;
}

void paint_flat_progress(const Painter& painter, const Rect& rect, const Filled& fill) {
    const theme::Theme& theme = theme::current();
    const theme::Palette& palette = theme::active_palette(theme);
    const bool filled = fill.from < fill.to;
    if (theme.controls.progress == look_bar) {
        const float border = theme.sizes.border;
        widgets::fill_rect(painter, mirrored(rect), palette.meter_track, 0);
        if (filled) {
            const Rect inner = widgets::shrink(rect, border);
            const float w = inner.width();
            widgets::fill_rect(painter, mirrored({inner.x0 + fill.from * w, inner.y0, inner.x0 + fill.to * w, inner.y1}),
                               palette.progress_bar, 0);
        }
        widgets::stroke_rect(painter, mirrored(rect), border, palette.meter_edge, 0);
        return;
    }
    // The line: a one-point track through the middle, the bar full height.
    const float cy = (rect.y0 + rect.y1) / 2;
    widgets::fill_rect(painter, mirrored({rect.x0, cy - 0.5f, rect.x1, cy + 0.5f}), palette.progress_track, 0.5f);
    if (filled) {
        const float w = rect.width();
        widgets::fill_rect(painter, mirrored({rect.x0 + fill.from * w, rect.y0, rect.x0 + fill.to * w, rect.y1}),
                           palette.progress_bar, rect.height() / 2);
    }
}

}  // namespace

Filled progress_fill(bool determinate, float fraction, double time) {
    if (determinate) return {0, std::clamp(fraction, 0.0f, 1.0f)};
    const double c = time * sweep_speed;
    const float m = static_cast<float>(c - std::trunc(c)) * sweep_travel;
    return {std::max(m - sweep_width, 0.0f), std::min(m, 1.0f)};
}

void paint_progress(const Painter& painter, const Rect& rect, bool determinate, float fraction, double time) {
    const Filled fill = progress_fill(determinate, fraction, time);
    const theme::Palette& palette = theme::active_palette();
    if (paint_styled_bar(painter, mirrored(rect), fill.from, fill.to, palette.progress_bar,
                         widgets::mirror_span().has_value()))
        return;
    paint_flat_progress(painter, rect, fill);
}

void paint_window_progress(const Painter& painter, const Rect& rect, float fraction, double time) {
    const theme::Theme& theme = theme::current();
    if (theme.controls.progress != look_line) {
        paint_progress(painter, rect, true, fraction, time);
        return;
    }
    const theme::Palette& palette = theme::active_palette(theme);
    const Filled fill = progress_fill(true, fraction, time);
    const float radius = rect.height() / 2;
    widgets::fill_rect(painter, mirrored(rect), palette.progress_track, radius);
    const float w = rect.width() * (fill.to - fill.from);
    if (w <= 0) return;
    widgets::fill_rect(painter, mirrored({rect.x0, rect.y0, rect.x0 + w, rect.y1}), palette.progress_bar,
                       std::min(radius, w / 2));
}

bool paint_styled_bar(const Painter& painter, const Rect& rect, float from, float to, Colour colour,
                      bool right_to_left) {
    const theme::Theme& theme = theme::current();
    const std::uint8_t look = theme.controls.progress;
    if (look < look_blocks) return false;
    const theme::Palette& palette = theme::active_palette(theme);
    const float border = theme.sizes.border;
    const bool blocks = look == look_blocks;
    const float r0 = blocks ? theme.sizes.radius_button : theme.sizes.radius;
    const float w = std::min(r0, std::floor(rect.height() / 2));

    const GradientStop track[] = {
        {0, theme::mix_colors_oklab(palette.meter_track, palette.meter_edge, 0.3f)},
        {0.35f, palette.meter_track},
        {1, palette.meter_track},
    };
    widgets::paint_gradient_box(painter, rect, w, w, track);

    const Rect inner = widgets::shrink(rect, blocks ? border + 2 : border);
    const float width = inner.width();
    const float g = std::round(from * width);
    const float h = std::round(to * width);
    if (width > 0 && g < h) {
        // A span measured from inner's leading edge, in window coordinates.
        const auto span = [&](float a, float b) {
            return right_to_left ? Rect{inner.x1 - b, inner.y0, inner.x1 - a, inner.y1}
                                 : Rect{inner.x0 + a, inner.y0, inner.x0 + b, inner.y1};
        };
        if (blocks) {
            const GradientStop stops[] = {
                {0, colour}, {0.45f, theme::mix_colors_oklab(colour, palette.gloss, 0.55f)}, {1, colour}};
            const float block = std::max(std::round(inner.height() * 0.6f), 4.0f);
            const float pitch = block + 2;
            // The last block is whole even where it runs past the fill's end.
            for (float p = std::floor(g / pitch) * pitch; p < h; p += pitch) {
                const float a = std::max(p, g);
                const float b = std::min(p + block, width);
                if (a < b) widgets::paint_gradient_box(painter, span(a, b), 0, 0, stops);
            }
        } else {
            const auto stops = widgets::gloss_stops(gloss_of(theme.controls.button), colour, palette.gloss);
            const float r = std::max(w - border, 0.0f);
            widgets::paint_gradient_box(painter, span(g, h), r, r, stops);
        }
    }
    widgets::stroke_rect(painter, rect, border, palette.meter_edge, w);
    return true;
}

}  // namespace harvel::ui::progress_bars

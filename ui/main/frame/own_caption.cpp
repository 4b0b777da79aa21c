/*
 * Keeps the main window's frame in step with the theme and, while the caption is drawn, runs the
 * bar each frame. own_caption compares what the theme wants with the state last applied, asks the
 * host to switch on a difference, then draws by the applied state. The bar's result goes two ways:
 * its rectangles to the window's hit-testing as whole pixels, its click to the frame context as a
 * viewport command. The caller must keep the same OwnCaption between frames, since it carries the
 * applied state.
 */
#include "ui/main/frame/own_caption.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "app/core/frame_context.h"
#include "ui/caption/caption_bar.h"
#include "ui/dialogs/frame/show_dialog.h"
#include "ui/host/desktop/caption_less.h"
#include "ui/host/desktop/window_looks.h"
#include "ui/host/window/main_window.h"
#include "ui/memory/widget_ui.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::mainframe {
namespace {

std::int32_t whole_pixels(double value) {
    // NaN passes through clamp unchanged, and casting it to an integer is undefined.
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    // A double holds both limits exactly, so the clamped value fits the cast: 4.5e9 ends as
    // 2147483647.
    constexpr double least = std::numeric_limits<std::int32_t>::min();
    constexpr double most = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(rounded, least, most));
}

}  // namespace

std::vector<platform::win32::PixelRect> caption_rects_in_pixels(std::span<const widgets::Rect> rects,
                                                                widgets::Point origin, double pixels_per_point) {
    std::vector<platform::win32::PixelRect> pixels;
    pixels.reserve(rects.size());
    // Edges are rounded, not widths, so rectangles sharing an edge still meet. With origin 10 and
    // scale 1.5, 132.6 gives 183.9 and so 184.
    const auto at = [pixels_per_point](double v, double from) { return whole_pixels((v - from) * pixels_per_point); };
    for (const widgets::Rect& rect : rects) {
        pixels.push_back({at(rect.x0, origin.x), at(rect.y0, origin.y), at(rect.x1, origin.x), at(rect.y1, origin.y)});
    }
    return pixels;
}

float own_caption(memory::WidgetUi& ui, OwnCaption& caption, float width) {
    const bool wanted = dialogs::theme_draws_caption();
    if (wanted != caption.drawn) {
        const auto [done, window] = host::win32::set_main_caption_less(host::main_window_title(), wanted);
        // A switch that fails leaves the state as it was, so the next call tries again.
        if (done) {
            caption.drawn = wanted;
            caption.window = window;
            ui.request_frame_after(0);
        }
    }
    if (!caption.drawn) return 0;
    using caption::CaptionKind;
    const std::array<caption::CaptionButton, 3> buttons{{{CaptionKind::close, true},
                                                         {CaptionKind::maximize, true},
                                                         {CaptionKind::minimize, true}}};
    widgets::MirrorScope mirror(0, width);
    const widgets::Rect bar{0, 0, width, caption::caption_bar_height};
    const caption::CaptionBarResult drawn = caption::caption_bar(ui, bar, host::main_window_title(), buttons);
    if (caption.window) {
        const double pixels_per_point = ui.window().pixels_per_point;
        platform::win32::CaptionLayout layout;
        layout.interactive = caption_rects_in_pixels(drawn.buttons, {bar.x0, bar.y0}, pixels_per_point);
        // Maximize's index in the buttons array above; reordering that array means changing this
        // too.
        layout.max_button = 1;
        const std::array<widgets::Rect, 1> icon{drawn.icon};
        layout.system_icon = caption_rects_in_pixels(icon, {bar.x0, bar.y0}, pixels_per_point).front();
        layout.caption_height = whole_pixels(caption::caption_bar_height * pixels_per_point);
        host::win32::set_caption_layout(caption.window, layout);
        host::win32::set_caption_color(caption.window, drawn.top);
    }
    app::FrameContext& context = ui.host().frame_context();
    if (drawn.clicked == CaptionKind::close) context.send_viewport_command(app::viewport::Close{});
    if (drawn.clicked == CaptionKind::maximize) {
        // Sends the opposite of the present state, so the same button also restores.
        context.send_viewport_command(app::viewport::Maximized{!ui.window().maximized});
    }
    if (drawn.clicked == CaptionKind::minimize) context.send_viewport_command(app::viewport::Minimized{true});
    return caption::caption_bar_height;
}

}  // namespace harvel::ui::mainframe

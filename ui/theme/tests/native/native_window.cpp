// The native theme's test window: the published theme's light palette on
// the left half and its dark one on the right, each with an accent button,
// a checked box, a selected row, a link and a progress bar, and a Persian
// line. Run with QRV_THEME=native and a portal (or QRV_NATIVE_ACCENT) to
// see the desktop's accent spread over both:
//
//   QRV_THEME=native QRV_NATIVE_ACCENT=#2a7ab0 xvfb-run -a -s '-screen 0 1600x1000x24'
//     sh -c 'build/ui/theme/tests/native_window & sleep 3; import -window root native.png; kill $!'

#include <vector>

#include "ui/buttons/check/check_look.h"
#include "ui/buttons/push/button_colours.h"
#include "ui/host/render/glyph_textures.h"
#include "ui/progress_bars/progress_bar.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/theme/tests/native/native_window_layout.h"
#include "ui/widgets/paint/faces.h"
#include "ui/widgets/paint/lines.h"
#include "ui/widgets/paint/painted_text.h"

namespace harvel::ui::theme::native_window {
namespace {

using widgets::Painter;
using widgets::Rect;

const text::Font font{"tahoma", 13};

Rect moved(const Rect& rect, float dx) { return {rect.x0 + dx, rect.y0, rect.x1 + dx, rect.y1}; }

void label(const Painter& painter, text::TextEngine& engine, float x, float y, std::string_view text, Colour colour) {
    std::vector<text::GlyphQuad> quads;
    text::TextCanvas canvas{.engine = &engine, .quads = &quads, .clip = {}};
    widgets::paint_label(painter, canvas, font, x, y, text, colour);
    widgets::draw_glyph_quads(painter, quads, host::glyph_page_texture);
}

// One half in the palette the dark-mode flag picks, as every control reads it.
void paint_half(const Painter& painter, text::TextEngine& engine, float left) {
    const Palette& palette = active_palette();
    widgets::paint_box(painter, {left, 0, left + half_width, page_height}, palette.window);

    const Rect button = moved(accent_button, left);
    const auto colours = buttons::winui::button_colours(widgets::ButtonKind::accent, widgets::ButtonState::normal);
    widgets::paint_button_face(painter, button, widgets::ButtonKind::accent, widgets::ButtonState::normal,
                               {.fill = colours.fill, .border = colours.border, .bottom = colours.bottom},
                               widgets::FaceVariant::push_button);
    label(painter, engine, button.x0 + 34, button.y0 + 18, "Start", colours.text);

    buttons::winui::paint_check_box(painter, moved(check_box, left), true, widgets::ButtonState::normal);
    label(painter, engine, left + check_label_x, check_box.y0 + 12, "Start at login", palette.text);

    const Rect row = moved(selected_row, left);
    widgets::paint_box(painter, row, palette.selection);
    label(painter, engine, row.x0 + 6, row.y0 + 17, "ubuntu-24.04.iso   4.7 GB", palette.selection_text);

    label(painter, engine, left + 20, link_baseline, "Open the download folder", palette.link);
    progress_bars::paint_progress(painter, moved(progress, left), true, progress_fraction, 0);
    label(painter, engine, left + 20, persian_baseline, "دانلود در حال انجام است", palette.text);
}

host::FrameBody body(text::TextEngine& engine) {
    return [&engine](host::Ui& ui) {
        engine.set_pixels_per_point(ui.window().pixels_per_point);
        engine.begin_frame();
        const Painter painter{.list = &ui.painter(), .pixels_per_point = ui.window().pixels_per_point};
        const bool dark = dark_mode();
        set_dark_mode(false);
        paint_half(painter, engine, 0);
        set_dark_mode(true);
        paint_half(painter, engine, half_width);
        set_dark_mode(dark);
    };
}

}  // namespace
}  // namespace harvel::ui::theme::native_window

int main(int argc, char** argv) {
    using namespace harvel::ui;
    return page::run_page_window({.name = "native window",
                                  .title = "Harvel native theme",
                                  .width = theme::native_window::page_width,
                                  .height = theme::native_window::page_height,
                                  .body = theme::native_window::body},
                                 argc, argv);
}

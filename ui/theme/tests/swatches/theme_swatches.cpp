// The swatch board: the palettes derived from a light and a dark seed set,
// each key a plain square over white in record order, drawn through the
// host's real renderer (premultiplied, GL_ONE, GL_ONE_MINUS_SRC_ALPHA), so
// a probe of the screen reads each computed colour, or for a translucent
// key its blend over white. No text.
//
//   xvfb-run -a -s '-screen 0 1600x1000x24' sh -c 'build/ui/theme/tests/theme_swatches & sleep 2; import -window root swatches.png; kill $!'

#include <array>

#include "ui/tests/page/page_window.h"
#include "ui/theme/derive_palette.h"
#include "ui/theme/tests/seed_sets.h"
#include "ui/theme/tests/swatches/swatch_board.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::theme::swatches {
namespace {

host::FrameBody body(text::TextEngine&) {
    const std::array<Palette, 2> palettes{derive_palette(testing::light_seeds), derive_palette(testing::dark_seeds)};
    return [palettes](host::Ui& ui) {
        const widgets::Painter painter{.list = &ui.painter(), .pixels_per_point = ui.window().pixels_per_point};
        widgets::paint_box(painter, {0, 0, page_width, page_height}, white);
        for (int grid = 0; grid < 2; ++grid) {
            const auto roles = palette_roles();
            // Our boxes are vertices of their own, so keys of alpha 0 are
            // drawn too (ImGui's shapes would skip them).
            for (std::size_t i = 0; i < roles.size(); ++i)
                widgets::paint_box(painter, square_at(grid, i), palettes[grid].*roles[i].field);
        }
    };
}

}  // namespace
}  // namespace harvel::ui::theme::swatches

int main(int argc, char** argv) {
    using namespace harvel::ui;
    return page::run_page_window({.name = "theme swatches",
                                  .title = "Harvel theme swatches",
                                  .width = theme::swatches::page_width,
                                  .height = theme::swatches::page_height,
                                  .body = theme::swatches::body},
                                 argc, argv);
}

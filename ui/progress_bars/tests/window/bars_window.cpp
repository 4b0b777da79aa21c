// The progress bars' test window: for each "progress" look a determinate
// bar, the sweep frozen at two moments (0.5 s and 1.2 s), a live sweep and
// a meter. Prints "bars drawn" once its fonts are in; `--persian` runs the
// interface right to left (the bars fill from the right, the meters not).

#include <cstring>
#include <vector>

#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/progress_bars/progress_bar.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/controls.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::progress_bars::testing {
namespace {

constexpr float width = 640;
constexpr float height = 380;

struct Page {
    bool made = false;
    theme::Theme base;
    std::vector<theme::Theme> looks;  // one per progress look
};

void page_body(memory::WidgetUi& ui, Page& page) {
    if (!page.made) {
        page.base = theme::current();
        for (std::uint8_t look = 0; look < 4; ++look) {
            theme::Theme t = page.base;
            t.controls.progress = look;
            t.controls.button = 3;  // the gloss of the aero button look
            page.looks.push_back(t);
        }
        page.made = true;
    }
    widgets::MirrorScope frame(0, ui.window().width);
    const auto styles = theme::control_keys()[3].styles;
    const widgets::Painter& painter = ui.painter();
    for (std::size_t i = 0; i < page.looks.size(); ++i) {
        const float y = 12 + static_cast<float>(i) * 90;
        theme::publish(page.base);
        const theme::Colour text = theme::active_palette().text;
        memory::winui::label(ui, 16, y, styles[i], text);
        theme::publish(page.looks[i]);
        paint_progress(painter, {16, y + 20, 300, y + 36}, true, 0.6f, 0);
        paint_progress(painter, {330, y + 20, 624, y + 36}, false, 0, ui.now());
        paint_progress(painter, {16, y + 46, 300, y + 62}, false, 0, 0.5);
        paint_progress(painter, {330, y + 46, 624, y + 62}, false, 0, 1.2);
    }
    theme::publish(page.base);
    // The live sweep moves on.
    ui.request_frame_after(1.0 / 30);
}

}  // namespace
}  // namespace harvel::ui::progress_bars::testing

int main(int argc, char** argv) {
    using namespace harvel::ui;
    progress_bars::testing::Page page;
    bool persian = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--persian") == 0) {
            persian = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    return page::run_page_window(
        {.name = "bars",
         .title = "Harvel progress bars",
         .width = progress_bars::testing::width,
         .height = progress_bars::testing::height,
         .body = [&](text::TextEngine& engine) {
             return memory::memory_body(&engine,
                                        [&](memory::WidgetUi& ui) { progress_bars::testing::page_body(ui, page); });
         },
         .language = persian ? "fa" : "en",
         .decorated = true,
         .done = {}},
        static_cast<int>(rest.size()), rest.data());
}

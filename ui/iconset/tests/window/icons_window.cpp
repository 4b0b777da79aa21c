// The icon sets' test window: a toolbar set loaded from a folder (its 16
// and 24 subfolders) and made the theme's set, its icons drawn as a
// toolbar at 16 and at 24 points, each from the size picked for it.
// Prints "icons drawn" once its fonts are in. Usage: ui_iconset_window FOLDER

#include <cstdio>
#include <string>
#include <vector>

#include "ui/iconset/icon_set.h"
#include "ui/iconset/theme_icon.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::themeicons::testing {
namespace {

constexpr float width = 420;
constexpr float height = 150;
constexpr std::string_view set_name = "toolbar-test";
constexpr std::string_view toolbar[] = {"tb-add-url", "tb-resume", "tb-stop", "tb-delete", "tb-options"};

void page_body(memory::WidgetUi& ui, bool& themed) {
    if (!themed) {
        theme::Theme t = theme::current();
        t.icon_set = std::string(set_name);
        theme::publish(t);
        themed = true;
    }
    const theme::Colour text = theme::active_palette().text;
    const float sizes[] = {16, 24};
    for (std::size_t row = 0; row < 2; ++row) {
        const float size = sizes[row];
        const float y = 16 + static_cast<float>(row) * 56;
        memory::winui::label(ui, 16, y + size / 2 - 7, size == 16 ? "16" : "24", text);
        float x = 56;
        for (std::string_view name : toolbar) {
            if (!paint_theme_icon(ui.painter(), name, {x, y, x + size, y + size}, text))
                widgets::stroke_rect(ui.painter(), {x, y, x + size, y + size}, 1, text, 0);  // not loaded: a frame says so
            x += size + 16;
        }
    }
}

}  // namespace
}  // namespace harvel::ui::themeicons::testing

int main(int argc, char** argv) {
    using namespace harvel::ui;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [--shot FILE]\n", argv[0]);
        return 2;
    }
    if (!themeicons::load_folder_set(themeicons::testing::set_name, argv[1], false)) {
        std::fprintf(stderr, "icons: no icon Harvel knows in the folder\n");
        return 1;
    }
    bool themed = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 2; i < argc; ++i) rest.push_back(argv[i]);
    return page::run_page_window(
        {.name = "icons",
         .title = "Harvel icon set",
         .width = themeicons::testing::width,
         .height = themeicons::testing::height,
         .body = [&](text::TextEngine& engine) {
             return memory::memory_body(&engine,
                                        [&](memory::WidgetUi& ui) { themeicons::testing::page_body(ui, themed); });
         },
         .language = "en",
         .decorated = true,
         .done = {}},
        static_cast<int>(rest.size()), rest.data());
}

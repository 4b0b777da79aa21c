// The row icons' test window: file rows (.zip, .pdf, .mp4, a folder, an
// unknown type, no extension) drawn with an icon set loaded from a folder
// of one-colour icons, a disabled row, and a row whose theme icon the set
// lacks. The rows stand in a mirror frame, so in a right-to-left language
// the icons move to the right edge. Writes the palette's "text" and
// "icon.disabled" colours to COLOURS and prints "row icons drawn" once its
// fonts are in. The interface language is LANGUAGE's first ("fa": Persian).
// Usage: ui_row_icon_window FOLDER COLOURS

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ui/iconset/icon_load.h"
#include "ui/iconset/icon_set.h"
#include "ui/iconset/icon_texture.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/row_icon/row_icon.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::row_icon::testing {
namespace {

constexpr float width = 360;
constexpr float row_height = 24;
constexpr float first_row = 12;
constexpr float icon_x = 12;
constexpr float label_x = 40;
constexpr std::string_view set_name = "row-icons-test";

struct Row {
    RowIcon icon;
    std::string_view label;  // a file name, as the download list shows it
    bool enabled = true;
};

std::vector<Row> rows() {
    return {
        {FileSmall{"zip"}, "archive.zip"},
        {FileSmall{"pdf"}, "گزارش سالانه.pdf"},
        {FileSmall{"mp4"}, "film.mp4"},
        {ThemedIcon{"cat-folder", "folder"}, "Downloads"},
        {FileSmall{"qqqz"}, "data.qqqz"},
        {FileSmall{""}, "README"},
        {FileSmall{"mp4"}, "film.mp4 (disabled)", false},
        {ThemedIcon{"cat-queues", "folder_go"}, "Queues (not in the set)"},
    };
}
constexpr float height = first_row * 2 + 8 * row_height;

void page_body(memory::WidgetUi& ui, bool& themed) {
    if (!themed) {
        theme::Theme t = theme::current();
        t.icon_set = std::string(set_name);
        theme::publish(t);
        themed = true;
    }
    const theme::Colour text = theme::active_palette().text;
    const widgets::MirrorScope frame(0, width);
    float y = first_row;
    for (const Row& row : rows()) {
        if (row.enabled) {
            winui::draw_row_icon(ui, ui.painter(), row.icon, icon_x, y);
        } else {
            // A row of a download that can't be acted on: its type's icon greyed.
            const widgets::Rect rect = row_icon_rect(row.icon, icon_x, y, ui.painter().pixels_per_point);
            themeicons::draw(ui, ui.painter(), "ft-video", rect, false);
        }
        memory::winui::label(ui, label_x, y + 6, row.label, text);
        y += row_height;
    }
}

bool write_colours(const char* path) {
    const theme::Palette& palette = theme::active_palette();
    std::ofstream out(path);
    out << "text " << themeicons::colour_text(themeicons::unpremultiply(palette.text)) << "\n"
        << "disabled " << themeicons::colour_text(themeicons::unpremultiply(palette.icon_disabled)) << "\n";
    return bool(out);
}

}  // namespace
}  // namespace harvel::ui::row_icon::testing

int main(int argc, char** argv) {
    using namespace harvel::ui;
    namespace t = row_icon::testing;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER COLOURS [--shot FILE]\n", argv[0]);
        return 2;
    }
    if (!themeicons::load_folder_set(t::set_name, argv[1], false)) {
        std::fprintf(stderr, "row icons: no icon Harvel knows in the folder\n");
        return 1;
    }
    const char* language = std::getenv("LANGUAGE");
    const bool persian = language && std::string_view(language).starts_with("fa");
    bool themed = false;
    bool colours_written = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 3; i < argc; ++i) rest.push_back(argv[i]);
    return page::run_page_window(
        {.name = "row icons",
         .title = "Harvel row icons",
         .width = t::width,
         .height = t::height,
         .body = [&](text::TextEngine& engine) {
             return memory::memory_body(&engine, [&](memory::WidgetUi& ui) {
                 if (!colours_written) colours_written = t::write_colours(argv[2]);
                 t::page_body(ui, themed);
             });
         },
         .language = persian ? "fa" : "en",
         .decorated = true,
         .done = {},
         .started = {}},
        static_cast<int>(rest.size()), rest.data());
}

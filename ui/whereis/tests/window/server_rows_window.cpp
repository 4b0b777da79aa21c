// The Server rows' test window: rows for 8.8.8.8 at 23 ms, 127.0.0.1 at
// 1 ms, a French address through a proxy at 120 ms, and Bosnia and
// Herzegovina at 200 ms in a narrow row, inside a mirror frame over the
// window. Writes the palette's reach colours and the window colour to
// COLOURS and prints "server rows drawn" once its fonts are in. The
// interface language is LANGUAGE's first ("fa": Persian); --dark draws the
// classic dark palette.
// Usage: ui_whereis_window COLOURS [--dark] [--shot FILE]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "model/geo/geo_database.h"
#include "ui/iconset/icon_load.h"
#include "ui/iconset/icon_texture.h"
#include "ui/memory/widget_ui.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/whereis/server_line.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::whereis::testing {
namespace {

constexpr float width = 420;
constexpr float height = 130;

struct Row {
    model::Seen seen;
    float right;
};

std::vector<Row> rows() {
    const auto seen = [](std::string ip, std::uint32_t ms, bool proxied) {
        return model::Seen{.ip = std::move(ip), .rtt_ms = ms, .proxied = proxied, .cdn = {}};
    };
    return {{seen("8.8.8.8", 23, false), 400},
            {seen("127.0.0.1", 1, false), 400},
            {seen("2.2.2.2", 120, true), 400},
            {seen("195.130.59.143", 200, false), 200}};
}

void page_body(memory::WidgetUi& ui) {
    const widgets::MirrorScope frame(0, width);
    float baseline = 30;
    int n = 0;
    for (const Row& row : rows()) {
        server_line(ui, row.seen, 12, baseline, row.right, "row-" + std::to_string(n++));
        baseline += 26;
    }
}

bool write_colours(const char* path) {
    const theme::Palette& p = theme::active_palette();
    const auto text = [](theme::Colour c) { return themeicons::colour_text(themeicons::unpremultiply(c)); };
    std::ofstream out(path);
    out << "near " << text(p.reach_near) << "\nmedium " << text(p.reach_medium) << "\nfar " << text(p.reach_far)
        << "\nwindow " << text(p.window) << "\n";
    return bool(out);
}

}  // namespace
}  // namespace harvel::ui::whereis::testing

int main(int argc, char** argv) {
    using namespace harvel::ui;
    namespace t = whereis::testing;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COLOURS [--dark] [--shot FILE]\n", argv[0]);
        return 2;
    }
    std::vector<char*> rest{argv[0]};
    bool dark = false;
    for (int i = 2; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--dark") {
            dark = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    // The rows' places are shown once the database is in: load it first,
    // so the screenshot never catches "...".
    harvel::model::geo::preload();
    for (int i = 0; i < 1000 && !harvel::model::geo::is_ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const char* language = std::getenv("LANGUAGE");
    const bool persian = language && std::string_view(language).starts_with("fa");
    bool set_up = false;
    return page::run_page_window(
        {.name = "server rows",
         .title = "Harvel server rows",
         .width = t::width,
         .height = t::height,
         .body = [&](text::TextEngine& engine) {
             return memory::memory_body(&engine, [&](memory::WidgetUi& ui) {
                 // The page follows the desktop; --dark sets the classic
                 // dark palette over it, window colour included.
                 if (!set_up) {
                     if (dark) theme::set_dark_mode(true);
                     set_up = t::write_colours(argv[1]);
                 }
                 widgets::fill_rect(ui.painter(), {0, 0, t::width, t::height}, theme::active_palette().window, 0);
                 t::page_body(ui);
             });
         },
         .language = persian ? "fa" : "en",
         .decorated = true,
         .done = {},
         .started = {}},
        static_cast<int>(rest.size()), rest.data());
}

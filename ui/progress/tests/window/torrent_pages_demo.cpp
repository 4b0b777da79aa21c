// A torrent row's progress window content as a program of its own, for
// the screenshots of its pages: the fixture torrent's row and view (the
// torrent session that would hand over a real view does not run yet) with
// the details on. `--page N` chooses the torrent page (0 Files, 1 Peers,
// 2 Trackers, 3 Pieces, 4 General), `--limiter` the Speed Limiter page
// instead of the status page, `--trackers` gives the view two trackers,
// `--persian` runs the interface in Persian, right to left.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../torrent_fixture.h"
#include "i18n/ui_locale.h"
#include "ui/memory/widget_ui.h"
#include "ui/progress/status/progress_content.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/painter.h"

int main(int argc, char** argv) {
    using namespace harvel;
    using namespace harvel::ui;
    bool persian = false;
    bool limiter = false;
    bool trackers = false;
    std::uint8_t page = 0;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--persian") == 0) {
            persian = true;
        } else if (std::strcmp(argv[i], "--limiter") == 0) {
            limiter = true;
        } else if (std::strcmp(argv[i], "--trackers") == 0) {
            trackers = true;
        } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
            page = static_cast<std::uint8_t>(std::atoi(argv[++i]));
        } else {
            rest.push_back(argv[i]);
        }
    }
    model::Item row = model::Item::create(9, *engine::Url::parse("http://127.0.0.1:8080/holiday.torrent"),
                                          "/home/user/Downloads/holiday", model::Category{});
    row.status = model::Status::Downloading;
    row.torrent = progress::testing::fixture_torrent();
    row.size = 162 * 1024 * 1024;
    row.downloaded = 75 * 1024 * 1024;
    torrent::TorrentView view = progress::testing::fixture_view();
    if (trackers) view.trackers = {"udp://127.0.0.1:6969/announce", "http://127.0.0.1:8000/announce"};
    app::progress::ProgressWindow window = app::progress::ProgressWindow::new_state(9, true);
    window.details = true;
    window.torrent_tab = page;
    if (limiter) window.tab = 1;
    constexpr float width = 548;
    constexpr float height = 446;
    return page::run_page_window(
        {.name = "torrent pages",
         .title = "Harvel torrent pages",
         .width = width,
         .height = height,
         .body =
             [&](text::TextEngine& engine) {
                 return memory::memory_body(&engine, [&, persian](memory::WidgetUi& ui) {
                     i18n::set_ui_language(persian ? "fa" : "en");
                     widgets::fill_rect(ui.painter(), {0, 0, width, height}, theme::active_palette().window, 0);
                     const widgets::MirrorScope mirror(0, width);
                     progress::progress_content(ui, window,
                                                {.row = row, .live = {}, .shown_fraction = 0.46,
                                                 .rename_block_reason = std::nullopt, .live_limit = std::nullopt,
                                                 .segments = {}, .torrent_view = &view},
                                                {0, 0});
                 });
             },
         .language = persian ? "fa" : "en"},
        static_cast<int>(rest.size()), rest.data());
}

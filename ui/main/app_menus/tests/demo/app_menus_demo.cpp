// The main window's menus as the App's state fills them, in a 1000 × 600
// window for a look by eye: the menu bar opens Tasks, File, Downloads and
// View built over a small list (a torrent downloading in order, a
// finished archive, two queues, a theme file "sunset"), with the shortcut
// hints beside the entries; a right-click below opens the torrent row's
// menu. A chosen command is printed ("chosen <command>"). `--lang fa`
// runs it in Persian.

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/command_shortcut.h"
#include "i18n/tr.h"
#include "ui/main/app_menus/bar_menus.h"
#include "ui/main/app_menus/context_menus.h"
#include "ui/main/chrome/menubar.h"
#include "ui/main/menus/popup_menu.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace {

using namespace harvel;
using namespace harvel::ui;

constexpr float window_width = 1000;
constexpr float window_height = 600;

// The list the menus read.
struct Fixture {
    // The ids in `selected` and `visible` refer to the items made in the constructor: 1 is the
    // torrent, 2 the archive.
    std::vector<model::Item> items;
    std::vector<std::uint64_t> selected{1};
    std::vector<model::Queue> queues;
    model::Settings settings;
    std::vector<std::uint64_t> visible{1, 2};
    std::vector<app_menus::ThemeChoice> builtins = app_menus::builtin_theme_choices();
    std::vector<app::lookwatch::ThemeEntry> theme_files{{"sunset", "/themes/sunset.toml"}};
    std::array<bool, model::column_count> columns{};
    // `facts` hands out a view of this string, so it is kept here and not passed along as a
    // temporary.
    std::string language;

    explicit Fixture(std::string lang) : language(std::move(lang)) {
        model::Item torrent;
        torrent.id = 1;
        torrent.file_name = "ubuntu.iso";
        torrent.status = model::Status::Stopped;
        torrent.torrent = model::TorrentSpec{};
        torrent.torrent->in_order = true;
        model::Item archive;
        archive.id = 2;
        archive.file_name = "photos.zip";
        archive.status = model::Status::Complete;
        items = {torrent, archive};
        queues = model::builtin_queues();
        queues.push_back(model::Queue::create("Music & Films", false));
        // The first queue runs and the others do not, so the Start and Stop submenus each have
        // entries on and off to look at.
        queues[0].running = true;
        columns.fill(true);
    }

    // The result views this object's members and must not outlive it; here it is made anew for
    // each menu build. The torrent sets are left empty, so the torrent counts as neither live nor
    // busy.
    app_menus::MenuFacts facts() const {
        return app_menus::MenuFacts{.items = items,
                                    .selected = selected,
                                    .queues = queues,
                                    .settings = settings,
                                    .categories_shown = true,
                                    .visible_ids = visible,
                                    .sort = std::nullopt,
                                    .columns_shown = columns,
                                    .any_filter = false,
                                    .builtin_themes = builtins,
                                    .theme_files = theme_files,
                                    .ui_language = language,
                                    .zoom = 1,
                                    .drawing = model::Backend::OpenGl};
    }
};

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Flushed line by line, so a chosen command appears at once even when the output goes to a
    // pipe.
    std::fflush(stdout);
}

// What has to last from one frame to the next. A set `context_at` means the row menu is open, at
// that point; each of the two menus clears the other's state when it opens.
struct DemoState {
    std::optional<widgets::Point> context_at;
    bool bar_open = false;
    std::size_t bar_index = 0;
};

const chrome::ShortcutOf<app::Command> shortcuts{app::command_shortcut_label};

void report(const chrome::MenuOutcome<app::Command>& outcome) {
    // `value` is read only for a chosen entry; the other ways a menu can end are not reported.
    if (outcome.kind == chrome::MenuEnd::chosen) say("chosen " + app::command_debug_text(*outcome.value));
}

void menu_bar(memory::WidgetUi& ui, DemoState& state, const Fixture& fixture) {
    const chrome::MenubarAction action = chrome::menubar(ui, 0, 0, window_width, state.bar_open, state.bar_index);
    if (action.kind == chrome::MenubarAnswer::activated) {
        // Activating the title whose menu is already open closes it, provided the action is one
        // that toggles. With menu 2 open, a toggling action on 2 closes it, while one on 1
        // switches to menu 1.
        const bool closes = state.bar_open && action.toggles && action.index == state.bar_index;
        state.bar_open = !closes;
        state.bar_index = action.index;
        if (state.bar_open) state.context_at.reset();
    } else if (action.kind == chrome::MenubarAnswer::hovered) {
        state.bar_index = action.index;
    }
    if (!state.bar_open) return;
    const chrome::MenubarLayout layout = chrome::menubar_title_layout(ui);
    // The layout gives places for left-to-right reading; the popup needs the mirrored one when the
    // page runs right to left.
    const float x = widgets::mirrored_point(layout[state.bar_index].x);
    const auto outcome = chrome::popup_menu(ui, "menu-" + std::to_string(state.bar_index), x,
                                            chrome::menubar_menu_offset,
                                            app_menus::menu_entries(fixture.facts(), state.bar_index), shortcuts);
    if (outcome.kind == chrome::MenuEnd::neighbour) {
        // The count is added first so that a step back from the first title wraps to the last:
        // with n titles, 0 + n − 1 leaves n − 1. A negative direction turns into a huge unsigned
        // number, but the sum wraps round to the right value before the remainder is taken.
        state.bar_index = (state.bar_index + chrome::menubar_title_count + static_cast<std::size_t>(outcome.direction)) %
                          chrome::menubar_title_count;
        chrome::open_popup_by_keyboard(ui, "menu-" + std::to_string(state.bar_index));
        // Leaves before the line below, which would take the move to a neighbour for the end of
        // the menu and close the bar.
        return;
    }
    if (outcome.kind != chrome::MenuEnd::open) state.bar_open = false;
    report(outcome);
}

void row_menu(memory::WidgetUi& ui, DemoState& state, const Fixture& fixture) {
    if (state.context_at) {
        // The menu is always that of row 1, the torrent, wherever the click landed.
        const auto outcome = chrome::popup_menu(ui, "context", state.context_at->x, state.context_at->y,
                                                app_menus::download_menu(fixture.facts(), true, 1), shortcuts);
        if (outcome.kind != chrome::MenuEnd::open) state.context_at.reset();
        report(outcome);
    }
    const widgets::Rect below_bar{0, chrome::menubar_height, window_width, window_height};
    // Taken as the download list takes its right-click.
    const auto at = memory::ui_input::secondary_click_inside(ui, below_bar);
    // The dropped-click check stands first in the condition, so it runs in every frame, also
    // without a click. A click while the row menu is still open does not move it.
    if (chrome::opener_click_dropped(ui, below_bar, at.has_value()) || !at || state.context_at) return;
    state.context_at = widgets::Point{at->x, at->y};
    state.bar_open = false;
    say("opened rows menu");
}

host::FrameBody demo_body(text::TextEngine& engine, std::shared_ptr<const Fixture> fixture) {
    // Created once here and captured by the frame function, so the open menus survive from frame
    // to frame.
    auto state = std::make_shared<DemoState>();
    return memory::memory_body(&engine, [state, fixture](memory::WidgetUi& ui) {
        // Mirrors what is drawn while it is in scope, so it has to come before the label and both
        // menus.
        widgets::MirrorScope mirror(0, window_width);
        memory::winui::label(ui, 10, 40, i18n::tr("Right-click anywhere here for the menu"),
                             theme::active_palette().text);
        // The bar goes first: when it opens a menu it clears `context_at`, and the row menu is
        // then no longer drawn in the same frame.
        menu_bar(ui, *state, *fixture);
        row_menu(ui, *state, *fixture);
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string language = "en";
    // Arguments not used here are passed on to the page window, with the program name kept in
    // front. A `--lang` at the end with no value after it is passed on too.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
            language = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    // Checked before the fixture and the window are made, so a wrong language ends the program
    // with code 2 and no window.
    if (language != "en" && language != "fa") {
        std::fprintf(stderr, "app_menus_demo: --lang takes en or fa\n");
        return 2;
    }
    auto fixture = std::make_shared<const Fixture>(language);
    const page::PageWindow page{
        .name = "app menus",
        .title = "Harvel app menus",
        .width = window_width,
        .height = window_height,
        .body = [fixture](text::TextEngine& engine) { return demo_body(engine, fixture); },
        .language = language,
    };
    return page::run_page_window(page, static_cast<int>(rest.size()), rest.data());
}

// Menus that open, in a 900 × 500 window, for a look by eye and the Xvfb
// test: the menu bar across the top opens its four menus through the
// popup (its answers applied as the main window applies them), and a
// right-click anywhere below opens a context menu at the pointer with a
// submenu of radio rows, a checked row, shortcuts and a disabled row. Its
// commands are one byte each; a chosen one is printed ("chosen N"), as is
// a menu closed without a choice ("dismissed") or opened ("opened context").
// `--lang fa` runs it in Persian.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "i18n/tr.h"
#include "ui/main/chrome/menubar.h"
#include "ui/main/menus/popup_menu.h"
#include "ui/memory/input/pointer_queries.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace {

using namespace harvel::ui;
using Item = chrome::MenuItem<std::uint8_t>;

constexpr float window_width = 900;
constexpr float window_height = 500;

std::vector<Item> context_items() {
    return {Item::submenu("&Speed", {Item::radio("&Fast", 11, true, true), Item::radio("&Normal", 12),
                                     Item::radio("S&low", 13), Item::separator(), Item::action("&Limit...", 14)}),
            Item::submenu("&Priority", {Item::radio("&High", 21), Item::radio("&Normal", 22, true, true),
                                        Item::radio("&Low", 23)}),
            Item::separator(),
            Item::action("&Open", 1),
            Item::action("&Refresh (F5)", 2),
            Item::action("Show &toolbar", 3, true, true),
            Item::action("&Delete", 4, false),
            Item::separator(),
            Item::action("&Close", 5)};
}

std::vector<Item> bar_items(std::size_t title) {
    const auto base = static_cast<std::uint8_t>(100 + 10 * title);
    return {Item::action("&New", base), Item::action("&Properties", static_cast<std::uint8_t>(base + 1))};
}

std::optional<std::string> shortcut_of(const std::uint8_t& command) {
    switch (command) {
        case 1: return "Ctrl+O";
        case 2: return "F5";
        case 5: return "Ctrl+W";
        default: return std::nullopt;
    }
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

struct DemoState {
    std::optional<widgets::Point> context_at;  // the context menu's place while open
    bool bar_open = false;
    std::size_t bar_index = 0;
};

void report(const chrome::MenuOutcome<std::uint8_t>& outcome) {
    if (outcome.kind == chrome::MenuEnd::chosen) say("chosen " + std::to_string(*outcome.value));
    if (outcome.kind == chrome::MenuEnd::dismissed) say("dismissed");
}

void menu_bar(memory::WidgetUi& ui, DemoState& state) {
    const chrome::MenubarAction action = chrome::menubar(ui, 0, 0, window_width, state.bar_open, state.bar_index);
    if (action.kind == chrome::MenubarAnswer::activated) {
        const bool closes = state.bar_open && action.toggles && action.index == state.bar_index;
        state.bar_open = !closes;
        state.bar_index = action.index;
        if (state.bar_open) state.context_at.reset();
    } else if (action.kind == chrome::MenubarAnswer::hovered) {
        state.bar_index = action.index;
    }
    if (!state.bar_open) return;
    const chrome::MenubarLayout layout = chrome::menubar_title_layout(ui);
    const float x = widgets::mirrored_point(layout[state.bar_index].x);
    const std::string name = "menu-" + std::to_string(state.bar_index);
    const auto outcome = chrome::popup_menu(ui, name, x, chrome::menubar_menu_offset, bar_items(state.bar_index),
                                            chrome::ShortcutOf<std::uint8_t>(shortcut_of));
    if (outcome.kind == chrome::MenuEnd::neighbour) {
        state.bar_index = (state.bar_index + chrome::menubar_title_count + static_cast<std::size_t>(outcome.direction)) %
                          chrome::menubar_title_count;
        chrome::open_popup_by_keyboard(ui, "menu-" + std::to_string(state.bar_index));
        return;
    }
    if (outcome.kind != chrome::MenuEnd::open) state.bar_open = false;
    report(outcome);
}

void context_menu(memory::WidgetUi& ui, DemoState& state) {
    if (state.context_at) {
        const auto outcome = chrome::popup_menu(ui, "context", state.context_at->x, state.context_at->y,
                                                context_items(), chrome::ShortcutOf<std::uint8_t>(shortcut_of));
        if (outcome.kind != chrome::MenuEnd::open) state.context_at.reset();
        report(outcome);
    }
    // The right-click that closed the menu does not open it again.
    const widgets::Rect below_bar{0, chrome::menubar_height, window_width, window_height};
    // Taken as the download list takes its right-click.
    const auto at = memory::ui_input::secondary_click_inside(ui, below_bar);
    if (chrome::opener_click_dropped(ui, below_bar, at.has_value()) || !at || state.context_at) return;
    state.context_at = widgets::Point{at->x, at->y};
    state.bar_open = false;
    say("opened context");
}

host::FrameBody demo_body(text::TextEngine& engine) {
    auto state = std::make_shared<DemoState>();
    return memory::memory_body(&engine, [state](memory::WidgetUi& ui) {
        widgets::MirrorScope mirror(0, window_width);
        memory::winui::label(ui, 10, 40, harvel::i18n::tr("Right-click anywhere here for the menu"),
                             theme::active_palette().text);
        menu_bar(ui, *state);
        context_menu(ui, *state);
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string language = "en";
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
            language = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (language != "en" && language != "fa") {
        std::fprintf(stderr, "menu_demo: --lang takes en or fa\n");
        return 2;
    }
    const page::PageWindow page{
        .name = "menu",
        .title = "Harvel menus",
        .width = window_width,
        .height = window_height,
        .body = [](text::TextEngine& engine) { return demo_body(engine); },
        .language = language,
    };
    return page::run_page_window(page, static_cast<int>(rest.size()), rest.data());
}

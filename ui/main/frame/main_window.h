#pragma once
// The main window drawn once a frame over the App: the menu bar and its
// open menu (by click, Alt, F10 or Alt+letter), the toolbar, the
// categories tree with its splitter, the download list of the chosen view
// or the message standing in for it, the status bar, the context menus and
// the shortcuts. At most one command a frame goes to the App; those that
// only change the list's arrangement are carried out here.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/core/app.h"
#include "app/core/row_texts.h"
#include "app/mainlist/tree_counts.h"
#include "ui/main/app_menus/menu_facts.h"
#include "ui/main/frame/list_rows.h"
#include "ui/main/frame/own_caption.h"
#include "ui/main/list/columns.h"
#include "ui/memory/input/alt_tap.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::mainframe {

enum class PopupKind : std::uint8_t { columns, rows, queue_button, torrent_button, drop_target, tree_node, toolbar_overflow };

struct OpenPopup {
    PopupKind kind = PopupKind::rows;
    std::optional<std::uint64_t> row;  // rows: the row right-clicked
    std::optional<model::View> node;   // tree node: its view, none for "Queues"
    bool start = false;                // queue button: "Start Queue"
    std::size_t left_out = 0;          // toolbar overflow: the first button it holds
    float x = 0, y = 0;
    std::uint64_t seq = 0;
};

// What the main window keeps between frames.
struct MainWindowState {
    OwnCaption caption;
    app::RowTextCache texts;
    ShownRows shown;  // the list's rows, kept between frames
    app::mainlist::KeptCounts counts;  // the categories tree's
    list::ListView list;
    bool layout_taken = false;  // the App's stored layout went into `list`
    memory::ui_input::AltFlags alt;
    bool menu_open = false;
    std::size_t menu_index = 0;
    std::optional<OpenPopup> popup;
    std::uint64_t popup_seq = 0;
    bool tree_focus = false;
    bool drag_over = false;  // an accepted drag is over the window
    std::optional<model::View> drawn_view;
    std::vector<app_menus::ThemeChoice> builtin_themes = app_menus::builtin_theme_choices();
    // The theme files watch's list, taken again whenever a menu is made.
    std::vector<app::lookwatch::ThemeEntry> theme_files;
};

// Heights of the bands, in points.
inline constexpr float status_bar_height = 22;
inline constexpr float bars_height = 90;  // the menu bar and the toolbar

// `top`: where the menu bar starts (under a drawn caption, else 0).
void main_window(app::App& app, memory::WidgetUi& ui, MainWindowState& state, float width, float height, float top);

}  // namespace harvel::ui::mainframe

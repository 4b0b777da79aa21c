#pragma once
// What the main window's menus are built from, gathered once per built
// menu: the rows and the selection, the queues, the settings, and what
// only the window knows (the rows it shows, the column filters and
// columns, the themes on offer, the renderer drawing now). Plain views,
// so the builders are pure and tested without a window.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/app.h"
#include "app/watch/theme_files_watch.h"
#include "model/records/item.h"
#include "model/records/layout.h"
#include "model/records/queue.h"
#include "model/settings/settings.h"

namespace harvel::ui::app_menus {

// A built-in theme of the Theme submenu: the name the setting stores and
// the title shown.
struct ThemeChoice {
    std::string name;
    std::string title;
};

struct MenuFacts {
    std::span<const model::Item> items;
    std::span<const std::uint64_t> selected;  // in the order picked
    std::span<const model::Queue> queues;
    const model::Settings& settings;
    bool categories_shown = true;
    std::span<const std::uint64_t> visible_ids;  // the rows the list shows
    std::optional<model::ColumnSort> sort;
    std::span<const bool> columns_shown;  // by column number
    bool any_filter = false;
    std::span<const ThemeChoice> builtin_themes;
    std::span<const app::lookwatch::ThemeEntry> theme_files;  // readable ones, in folder order
    std::string_view ui_language;
    double zoom = 1;
    // The renderer drawing now; none while it is not known.
    std::optional<model::Backend> drawing;
    // Torrent keys an action or a rename works on, and those the session
    // has live (downloading or finished).
    std::set<std::string> torrents_busy = {};
    std::set<std::string> torrents_live = {};
};

// What the window holds beside the App.
struct WindowFacts {
    std::span<const std::uint64_t> visible_ids;
    std::span<const bool> columns_shown;
    bool any_filter = false;
    std::span<const ThemeChoice> builtin_themes;
    std::span<const app::lookwatch::ThemeEntry> theme_files;
    double zoom = 1;
    std::optional<model::Backend> drawing;
};

// The facts of the App as it stands, with the window's; views into both.
MenuFacts menu_facts(const app::App& app, const WindowFacts& window);

// The built-in themes the theme layer knows, in its order.
std::vector<ThemeChoice> builtin_theme_choices();

// The theme files of the watch's last look (the themes folder's, pywal's),
// in its order; the built-ins it lists too have no file and are left out,
// the Theme submenu names them from `builtin_theme_choices`.
std::vector<app::lookwatch::ThemeEntry> theme_files_on_offer(const std::optional<app::lookwatch::ThemeFileSnapshot>& seen);

}  // namespace harvel::ui::app_menus

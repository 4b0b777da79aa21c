/*
 * Gathers what the menus need to know from the App and the window into one MenuFacts, so the
 * builders don't have to query either. Two helpers prepare the theme lists that a window can
 * offer.
 */
#include "ui/main/app_menus/menu_facts.h"

#include "i18n/ui_locale.h"
#include "ui/theme/known_themes.h"

namespace harvel::ui::app_menus {

MenuFacts menu_facts(const app::App& app, const WindowFacts& window) {
    // Rows without a torrent are skipped, and only phases 1 and 2 count as live. The hashes go
    // into a set, so torrent_submenu can look one up directly.
    std::set<std::string> live;
    for (const model::Item& row : app.items) {
        if (!row.torrent) continue;
        const auto phase = app.torrent_phase(row.torrent->hash);
        if (phase == 1 || phase == 2) live.insert(row.torrent->hash);
    }
    // Without app.columns there is no sort, and the Arrange menu then checks Order Of Addition.
    return MenuFacts{.items = app.items,
                     .selected = app.selection.selected,
                     .queues = app.queues,
                     .settings = app.settings,
                     .categories_shown = app.show_categories,
                     .visible_ids = window.visible_ids,
                     .sort = app.columns ? app.columns->sort : std::nullopt,
                     .columns_shown = window.columns_shown,
                     .any_filter = window.any_filter,
                     .builtin_themes = window.builtin_themes,
                     .theme_files = window.theme_files,
                     .ui_language = i18n::ui_language(),
                     .zoom = window.zoom,
                     .drawing = window.drawing,
                     .torrents_busy = app.torrents_in_flight(),
                     .torrents_live = std::move(live)};
}

// The choices keep the order of known_themes.
std::vector<ThemeChoice> builtin_theme_choices() {
    std::vector<ThemeChoice> choices;
    for (const theme::Theme* known : theme::known_themes()) choices.push_back({known->id, known->name});
    return choices;
}

// No snapshot yet gives an empty list, the same as a snapshot without themes.
std::vector<app::lookwatch::ThemeEntry> theme_files_on_offer(const std::optional<app::lookwatch::ThemeFileSnapshot>& seen) {
    std::vector<app::lookwatch::ThemeEntry> files;
    if (!seen) return files;
    for (const app::lookwatch::ThemeEntry& entry : seen->themes) {
        // An entry with an empty path has no file to name, so it is left out; the others keep
        // their order.
        if (!entry.path.empty()) files.push_back(entry);
    }
    return files;
}

}  // namespace harvel::ui::app_menus

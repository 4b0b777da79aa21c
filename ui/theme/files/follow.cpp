/*
 * Gives the watch a callback that turns the theme list into the watch's own entries, and reloads
 * the current theme when a snapshot shows its pywal file with a new stamp. The stored pywal source
 * links one snapshot to the next: its stamp tells whether there is news, and its marker rises with
 * every reload tried.
 */
#include "ui/theme/files/follow.h"

#include "logging/logger.h"
#include "ui/theme/apply.h"
#include "ui/theme/files/theme_file.h"
#include "ui/theme/publication.h"
#include "ui/theme/pywal_source.h"

namespace harvel::ui::theme {

void list_themes_in_watch() {
    app::lookwatch::set_theme_lister(
        [](const std::optional<std::filesystem::path>& folder, const std::optional<std::filesystem::path>& pywal) {
            std::vector<app::lookwatch::ThemeEntry> themes;
            for (auto& entry : themefile::list(folder, pywal)) {
                // Built-in themes have no file and get an empty path.
                themes.push_back({.name = std::move(entry.id), .path = entry.path.value_or(std::filesystem::path{})});
            }
            return themes;
        });
}

bool follow_theme_file(const std::optional<app::lookwatch::ThemeFileSnapshot>& snapshot) {
    if (!snapshot || !snapshot->in_use) return false;
    const auto source = pywal_source();
    const auto published = app::lookwatch::theme_file_in_use();
    if (!source || !published || snapshot->in_use->file != *published) return false;
    if (snapshot->in_use->modified == source->modified) return false;
    const auto name = current_name();
    auto loaded = themefile::load(name);
    if (!loaded) {
        // pywal half-way through writing its file: the next change brings it.
        logging::logger("harvel::theme")->warn("theme {} not read again: {}", name, loaded.error());
        // The new stamp is recorded although the load failed, so the same state of the file isn't
        // tried again with each snapshot. The published theme stays in place.
        set_pywal_source(PywalSource{source->path, snapshot->in_use->modified, source->change_marker + 1});
        return false;
    }
    set_pywal_source(PywalSource{source->path, snapshot->in_use->modified, source->change_marker + 1});
    publish(std::move(loaded->theme));
    return true;
}

}  // namespace harvel::ui::theme

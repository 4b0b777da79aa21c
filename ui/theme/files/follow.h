#pragma once
// The look watch and the theme files: the watch lists the themes through
// `themefile::list`, and a theme built from pywal's colour file is read
// again on the window thread when the watch saw that file change.

#include <optional>

#include "app/watch/theme_files_watch.h"

namespace harvel::ui::theme {

// Before the watch's first cycle: its theme list is `themefile::list`'s.
void list_themes_in_watch();

// On the watch's snapshot: when it is about the theme file the theme code
// last published and that file changed since the theme was read, the
// theme is loaded again and published; true then. A snapshot prepared
// for another theme is dropped.
bool follow_theme_file(const std::optional<app::lookwatch::ThemeFileSnapshot>& snapshot);

}  // namespace harvel::ui::theme

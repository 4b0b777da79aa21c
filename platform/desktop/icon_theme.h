#pragma once
// Icons of the desktop's icon theme, looked up the freedesktop way: the
// base folders ($HOME/.icons, $XDG_DATA_HOME/icons,
// each of $XDG_DATA_DIRS/icons, /usr/share/pixmaps), a theme's index.theme
// with its Directories, Size, Scale, Type and Inherits, the exact sizes
// first, then the closest, then the inherited themes and "hicolor". Only
// PNG and SVG files are answers (what our decoder reads). Blocks on the
// disk: the file-icon worker's, any thread; parsed themes are kept per
// process under a lock.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::platform {

// The base folders in the order they are searched, read from the
// environment at each call.
std::vector<std::filesystem::path> icon_base_folders();

// The file of the first of `names` the theme chain has at `size` pixels
// (and `scale`), or the closest size of any of them; none when no theme of
// the chain has any of them. An unknown theme name starts at "hicolor".
std::optional<std::filesystem::path> find_theme_icon(std::string_view theme, const std::vector<std::string>& names,
                                                     int size, int scale = 1);

}  // namespace harvel::platform

#pragma once
// Icon sets: images by (icon name, size), and the one process-wide
// registry of sets by name. A theme's "icons" folder loads into a set
// (`load_folder_set`); the built-in sets and the icon loader fill and read
// the same registry. A set is built whole before it is registered and is
// never changed after, so a drawing thread may keep one that was just
// replaced. Any thread; the registry's lock is held only to insert or
// look up, never while files are read.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harvel::ui::themeicons {

using IconBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct IconImage {
    IconBytes bytes;
    bool raster = false;  // PNG; else SVG
    bool mono = false;    // drawn in one colour the theme chooses
};

struct IconSet {
    std::map<std::pair<std::string, int>, IconImage, std::less<>> images;
};

// Files larger than this are passed over: theme folders are shared and
// downloaded, and no icon needs more.
inline constexpr std::uintmax_t largest_icon_file = 262144;

// One file a folder search found, before it is sorted into a set.
struct FoundFile {
    std::string file_name;
    int size = 0;
    std::vector<std::uint8_t> content;
};

// The set the found files make, in their order: a mono image is never
// replaced by one that is not; otherwise the later file wins. Files of
// other kinds or names are left out, and so is a PNG whose header
// declares more than 1024 pixels on a side.
IconSet build_icon_set(std::vector<FoundFile> found, bool mono);

// Searches `folder`/<size>/<name>[-symbolic].{svg,png} and registers the
// set under `set_name`. False (the registry unchanged) when no file was
// found. `mono` is the theme file's "icon-mono".
bool load_folder_set(std::string_view set_name, const std::filesystem::path& folder, bool mono);

// Registers a set made elsewhere (the built-in sets), replacing one of the name.
void register_set(std::string set_name, std::shared_ptr<const IconSet> set);
std::shared_ptr<const IconSet> set_by_name(std::string_view set_name);

struct PickedIcon {
    int size = 0;
    IconBytes bytes;
    bool raster = false;
    bool mono = false;
};
// The stored image that best fits an icon drawn `wanted` pixels across:
// the first size a raster image covers within 1/16 more, or a vector
// image within 1/4 more; else the largest there is. None without the name.
std::optional<PickedIcon> pick_size(const IconSet& set, std::string_view name, double wanted);

}  // namespace harvel::ui::themeicons

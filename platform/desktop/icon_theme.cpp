/*
 * Finds an icon file by walking a theme, its parents and then the fallback places, and stops at
 * the first hit. Each theme is read from its index into a list of size folders, which is kept in a
 * process-wide cache, while the search for the image files goes to the disk on every call. Within
 * one theme the lookup tries fitting sizes for all the names before it settles for the nearest
 * size. The set of themes already visited is shared by the whole search, so no theme is searched
 * twice.
 */
#include "platform/desktop/icon_theme.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>

namespace harvel::platform {
namespace {

namespace fs = std::filesystem;

enum class DirType { fixed, scalable, threshold };

// One size folder of a theme. The sizes are before scaling: size 24 at scale 2 stands for 48
// pixels. The defaults for scale, type and threshold apply when index.theme leaves those keys out.
struct ThemeDir {
    std::string subdir;
    int size = 0;
    int scale = 1;
    DirType type = DirType::threshold;
    int min_size = 0;
    int max_size = 0;
    int threshold = 2;
};

struct Theme {
    std::vector<fs::path> roots;  // <base>/<theme> folders that exist
    // In the order of the index, with the scaled folders after the plain ones; the lookup goes
    // through them in this order, so it settles ties.
    std::vector<ThemeDir> dirs;
    std::vector<std::string> inherits;
};

// Also drops a carriage return at the end, so an index with CRLF line ends reads the same.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Empty items vanish: "a, ,b" gives "a" and "b", and an empty text gives an empty list.
std::vector<std::string> split_list(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = trim(text.substr(0, comma));
        if (!item.empty()) out.emplace_back(item);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

// The whole text must be a number: "48" gives 48, while "48px", an empty text or a value too large
// for int gives nothing, and the caller picks the default.
std::optional<int> to_int(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// index.theme as sections of keys; only what the lookup reads.
using Sections = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;
// A file that can't be opened gives no sections. A group that appears twice is merged, and of a
// repeated key the last value stays.
Sections read_index(const fs::path& path) {
    Sections sections;
    std::ifstream in(path);
    std::string line;
    // Points into `sections`; adding more groups doesn't invalidate it, because std::map never
    // moves its elements.
    std::map<std::string, std::string, std::less<>>* current = nullptr;
    while (std::getline(in, line)) {
        const std::string_view text = trim(line);
        if (text.empty() || text.front() == '#') continue;
        if (text.front() == '[' && text.back() == ']') {
            current = &sections[std::string(text.substr(1, text.size() - 2))];
            continue;
        }
        const std::size_t equals = text.find('=');
        if (current == nullptr || equals == std::string_view::npos) continue;
        (*current)[std::string(trim(text.substr(0, equals)))] = std::string(trim(text.substr(equals + 1)));
    }
    return sections;
}

// A theme may be spread over several base folders: each existing one becomes a root where images
// are searched, but only the first index.theme found describes them all. Without an index, or
// without its "Icon Theme" group, there is no theme.
std::optional<Theme> load_theme(const std::vector<fs::path>& bases, std::string_view name) {
    Theme theme;
    std::optional<fs::path> index;
    std::error_code error;
    for (const fs::path& base : bases) {
        const fs::path root = base / std::string(name);
        if (!fs::is_directory(root, error)) continue;
        theme.roots.push_back(root);
        if (!index && fs::is_regular_file(root / "index.theme", error)) index = root / "index.theme";
    }
    if (!index) return std::nullopt;
    const Sections sections = read_index(*index);
    const auto head = sections.find("Icon Theme");
    if (head == sections.end()) return std::nullopt;
    // Returns a view into `sections`, empty for a missing key, so the views hold only as long as
    // that map does.
    auto value = [](const auto& keys, std::string_view key) -> std::string_view {
        const auto at = keys.find(key);
        return at == keys.end() ? std::string_view() : std::string_view(at->second);
    };
    std::vector<std::string> dirs = split_list(value(head->second, "Directories"));
    for (std::string& scaled : split_list(value(head->second, "ScaledDirectories"))) dirs.push_back(std::move(scaled));
    theme.inherits = split_list(value(head->second, "Inherits"));
    for (std::string& subdir : dirs) {
        const auto section = sections.find(subdir);
        // A listed folder without its own group or a positive Size can't be compared with a wanted
        // size, so it is left out.
        if (section == sections.end()) continue;
        const auto& keys = section->second;
        const std::optional<int> size = to_int(value(keys, "Size"));
        if (!size || *size <= 0) continue;
        ThemeDir dir;
        dir.subdir = std::move(subdir);
        dir.size = *size;
        dir.scale = to_int(value(keys, "Scale")).value_or(1);
        const std::string_view type = value(keys, "Type");
        // A missing or unknown Type counts as threshold.
        dir.type = type == "Fixed" ? DirType::fixed : type == "Scalable" ? DirType::scalable : DirType::threshold;
        // A missing bound becomes the size itself, so a scalable folder with neither bound fits
        // exactly one size.
        dir.min_size = to_int(value(keys, "MinSize")).value_or(*size);
        dir.max_size = to_int(value(keys, "MaxSize")).value_or(*size);
        dir.threshold = to_int(value(keys, "Threshold")).value_or(2);
        theme.dirs.push_back(std::move(dir));
    }
    return theme;
}

// The scale has to be equal, even if the pixel count would agree: size 48 at scale 1 doesn't fit a
// folder of size 24 at scale 2. A threshold folder of size 48 with threshold 2 takes 46 to 50.
bool matches_size(const ThemeDir& dir, int size, int scale) {
    if (dir.scale != scale) return false;
    switch (dir.type) {
        case DirType::fixed: return dir.size == size;
        case DirType::scalable: return dir.min_size <= size && size <= dir.max_size;
        case DirType::threshold: return dir.size - dir.threshold <= size && size <= dir.size + dir.threshold;
    }
    return false;
}

// Compares in real pixels, so folders of another scale can take part. A fixed folder of size 32 at
// scale 1, asked for 24 at scale 2, is |32 - 48| = 16 away; a scalable one from 16 to 64 at scale
// 2 covers 32 to 128, so a wanted 24 at scale 1 is 8 away.
int size_distance(const ThemeDir& dir, int size, int scale) {
    const int wanted = size * scale;
    switch (dir.type) {
        case DirType::fixed: return std::abs(dir.size * dir.scale - wanted);
        case DirType::scalable:
            if (wanted < dir.min_size * dir.scale) return dir.min_size * dir.scale - wanted;
            if (wanted > dir.max_size * dir.scale) return wanted - dir.max_size * dir.scale;
            return 0;
        case DirType::threshold:
            if (wanted < (dir.size - dir.threshold) * dir.scale) return dir.min_size * dir.scale - wanted;
            if (wanted > (dir.size + dir.threshold) * dir.scale) return wanted - dir.max_size * dir.scale;
            return 0;
    }
    return INT_MAX;
}

// The order is the preference: when a folder holds both, the PNG is taken.
constexpr std::string_view extensions[] = {".png", ".svg"};

std::optional<fs::path> file_in(const fs::path& folder, const std::string& name) {
    std::error_code error;
    for (std::string_view extension : extensions) {
        fs::path path = folder / (name + std::string(extension));
        if (fs::is_regular_file(path, error)) return path;
    }
    return std::nullopt;
}

// The first pass accepts only fitting folders, so a later name at the right size wins over an
// earlier name that exists only at another size. The second pass takes the nearest size of the
// earliest name that has any file.
std::optional<fs::path> lookup_in(const Theme& theme, const std::vector<std::string>& names, int size, int scale) {
    for (const std::string& name : names)
        for (const ThemeDir& dir : theme.dirs) {
            if (!matches_size(dir, size, scale)) continue;
            for (const fs::path& root : theme.roots)
                if (auto path = file_in(root / dir.subdir, name)) return path;
        }
    std::optional<fs::path> best;
    int best_distance = INT_MAX;
    for (const std::string& name : names) {
        for (const ThemeDir& dir : theme.dirs) {
            const int distance = size_distance(dir, size, scale);
            // Checked before the disk is asked, so folders that can't improve the result cost no
            // file access; on a tie the folder listed first stays.
            if (distance >= best_distance) continue;
            for (const fs::path& root : theme.roots)
                if (auto path = file_in(root / dir.subdir, name)) {
                    best = std::move(path);
                    best_distance = distance;
                    break;
                }
        }
        if (best) return best;  // an earlier name is the better match
    }
    return best;
}

// Parsed themes per base folders and name; a theme that isn't there is
// remembered as such.
struct ThemeCache {
    std::mutex lock;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const std::optional<Theme>>> themes;
};
// Never destroyed: the file-icon worker is a detached thread that may
// still look an icon up while the process ends.
ThemeCache& theme_cache() {
    static ThemeCache* cache = new ThemeCache();
    return *cache;
}

// The lock is held while the theme is read, so two threads never parse the same one at once. The
// result is constant and shared, so callers use it after the lock is released. A filled slot is
// never replaced: later changes to the index or to the set of roots go unnoticed by this process.
std::shared_ptr<const std::optional<Theme>> theme_of(const std::vector<fs::path>& bases, const std::string& name) {
    std::string joined;
    // The base folders are part of the cache key, so a changed environment gets an entry of its
    // own instead of themes found elsewhere.
    for (const fs::path& base : bases) joined += base.string() + '\n';
    ThemeCache& cache = theme_cache();
    const std::lock_guard hold(cache.lock);
    auto& slot = cache.themes[{joined, name}];
    if (!slot) slot = std::make_shared<const std::optional<Theme>>(load_theme(bases, name));
    return slot;
}

std::optional<fs::path> search_chain(const std::vector<fs::path>& bases, const std::string& name,
                                     const std::vector<std::string>& names, int size, int scale,
                                     std::set<std::string>& seen) {
    // Ends the recursion when themes inherit each other in a circle.
    if (!seen.insert(name).second) return std::nullopt;
    const auto theme = theme_of(bases, name);
    if (!theme->has_value()) return std::nullopt;
    // Comes before the parents, so even a nearest size in this theme is preferred to a fitting
    // size in an inherited one.
    if (auto path = lookup_in(**theme, names, size, scale)) return path;
    for (const std::string& parent : (*theme)->inherits)
        if (auto path = search_chain(bases, parent, names, size, scale, seen)) return path;
    return std::nullopt;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

// An empty variable counts as unset. Folders aren't checked for existence here; the searches
// simply find nothing in a missing one.
std::vector<fs::path> icon_base_folders() {
    std::vector<fs::path> bases;
    const std::string home = environment("HOME");
    if (!home.empty()) bases.push_back(fs::path(home) / ".icons");
    const std::string data_home = environment("XDG_DATA_HOME");
    if (!data_home.empty())
        bases.push_back(fs::path(data_home) / "icons");
    else if (!home.empty())
        bases.push_back(fs::path(home) / ".local/share/icons");
    std::string data_dirs = environment("XDG_DATA_DIRS");
    if (data_dirs.empty()) data_dirs = "/usr/local/share:/usr/share";
    std::string_view rest = data_dirs;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // Skips the empty items that a doubled or leading colon leaves, as in "/a::/b".
        if (!dir.empty()) bases.push_back(fs::path(std::string(dir)) / "icons");
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    bases.emplace_back("/usr/share/pixmaps");
    return bases;
}

std::optional<fs::path> find_theme_icon(std::string_view theme, const std::vector<std::string>& names, int size,
                                        int scale) {
    if (names.empty() || size <= 0) return std::nullopt;
    const std::vector<fs::path> bases = icon_base_folders();
    std::set<std::string> seen;
    if (auto path = search_chain(bases, std::string(theme), names, size, scale, seen)) return path;
    // If "hicolor" was already reached as a parent, `seen` makes this return at once.
    if (auto path = search_chain(bases, "hicolor", names, size, scale, seen)) return path;
    // Loose icons in the base folders themselves.
    for (const std::string& name : names)
        for (const fs::path& base : bases)
            if (auto path = file_in(base, name)) return path;
    return std::nullopt;
}

}  // namespace harvel::platform

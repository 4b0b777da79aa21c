#pragma once
// The watch "theme files": every 2 s the themes folder's time and the
// pywal colour file's presence (the theme list is built again when either
// changes) and the stamp of the theme file in use (read again when its
// path, size, time or the theme setting changes), published only when the
// snapshot changes. How a theme is listed and parsed is the themes' own:
// they give it as the source. Its cycles run on the look watches' thread
// (look_watches.h).

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/wake/wake.h"
#include "app/watch/watch_cell.h"

namespace harvel::app::theme {

// pywal's colour file: "colors.json" in PYWAL_CACHE_DIR, else in "wal" of
// XDG_CACHE_HOME, else in ".cache/wal" of HOME; none without any of them.
// Whether it exists is the caller's question.
std::optional<std::filesystem::path> pywal_colors();

}  // namespace harvel::app::theme

namespace harvel::app::lookwatch {

struct ThemeEntry {
    std::string name;
    std::filesystem::path path;

    bool operator==(const ThemeEntry&) const = default;
};

// The theme file the theme code uses, as it published it.
struct ThemeInUse {
    std::filesystem::path path;
    std::string setting_text;

    bool operator==(const ThemeInUse&) const = default;
};

struct ThemeFileKey {
    ThemeInUse file;
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;

    bool operator==(const ThemeFileKey&) const = default;
};

// The parsed theme as the themes hold it, or the reading's error text.
using ThemeFileResult = std::expected<std::string, std::string>;

struct ThemeFileSnapshot {
    std::vector<ThemeEntry> themes;
    std::optional<ThemeFileKey> in_use;
    std::optional<ThemeFileResult> result;

    bool operator==(const ThemeFileSnapshot&) const = default;
};

struct ThemeFileSource {
    std::optional<std::filesystem::path> themes_folder;
    std::optional<std::filesystem::path> pywal_colors;
    std::function<std::vector<ThemeEntry>(const std::optional<std::filesystem::path>& folder,
                                          const std::optional<std::filesystem::path>& pywal)>
        list;
    std::function<ThemeFileResult(const std::filesystem::path&)> read;
    std::function<std::optional<ThemeInUse>()> in_use;
};

using ThemeFilesCell = WatchCell<ThemeFileSnapshot>;
inline constexpr auto theme_poll_interval = std::chrono::seconds(2);

// What one thread keeps between its cycles.
class ThemeFilesWatch {
public:
    explicit ThemeFilesWatch(ThemeFileSource source) : source_(std::move(source)) {}
    ThemeFileSnapshot cycle();

private:
    ThemeFileSource source_;
    bool first_ = true;
    std::optional<std::filesystem::file_time_type> folder_time_;
    bool pywal_there_ = false;
    std::vector<ThemeEntry> themes_;
    std::optional<ThemeFileKey> key_;
    std::optional<ThemeFileResult> result_;
};

// One cycle published, the window woken when it changed; false once stopped.
bool theme_files_cycle(ThemeFilesCell& cell, ThemeFilesWatch& watch);

using ThemeLister = decltype(ThemeFileSource::list);
// How the themes list their folder (the theme layer sets it before the
// watch's first cycle); without one, every entry of the folder by name.
void set_theme_lister(ThemeLister lister);

// The data folder's "themes", pywal's colors.json, the themes' lister,
// the file's text, and the theme published below.
ThemeFileSource default_theme_file_source();

// Where the theme code says which theme file it uses (none: no file).
void publish_theme_in_use(std::optional<ThemeInUse> in_use);
std::optional<ThemeInUse> theme_file_in_use();

// The cell; the first call has the look watches' thread follow the files.
std::shared_ptr<ThemeFilesCell> theme_files_watch();
std::optional<ThemeFileSnapshot> read_theme_files(const WakeFunction& wake);

}  // namespace harvel::app::lookwatch

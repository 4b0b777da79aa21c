#include "app/watch/theme_files_watch.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "app/watch/look_watches.h"
#include "app/watch/look_context.h"
#include "app/watch/theme_file_names.h"
#include "i18n/tr.h"
#include "ipc/data_dir.h"

namespace harvel::app::theme {

std::optional<std::filesystem::path> pywal_colors() {
    const auto in = [](const char* variable, const char* below) -> std::optional<std::filesystem::path> {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') return std::nullopt;
        return std::filesystem::path(value) / below / "colors.json";
    };
    if (auto path = in("PYWAL_CACHE_DIR", "")) return path->lexically_normal();
    if (auto path = in("XDG_CACHE_HOME", "wal")) return path;
    return in("HOME", ".cache/wal");
}

}  // namespace harvel::app::theme

namespace harvel::app::lookwatch {

namespace {

namespace fs = std::filesystem;

std::optional<fs::file_time_type> modified(const std::optional<fs::path>& path) {
    if (!path) return std::nullopt;
    std::error_code error;
    const auto time = fs::last_write_time(*path, error);
    return error ? std::nullopt : std::optional(time);
}

std::optional<ThemeFileKey> key_of(const std::optional<ThemeInUse>& in_use) {
    if (!in_use) return std::nullopt;
    std::error_code error;
    const auto time = fs::last_write_time(in_use->path, error);
    if (error) return std::nullopt;
    const auto size = fs::file_size(in_use->path, error);
    if (error) return std::nullopt;
    return ThemeFileKey{.file = *in_use, .modified = time, .size = size};
}

struct PublishedTheme {
    std::mutex mutex;
    std::optional<ThemeInUse> in_use;
};

PublishedTheme& published_theme() {
    // Never freed: the watch's detached thread reads it to the end.
    static auto& published = *new PublishedTheme;
    return published;
}

}  // namespace

ThemeFileSnapshot ThemeFilesWatch::cycle() {
    const auto folder_time = modified(source_.themes_folder);
    std::error_code error;
    const bool pywal_there = source_.pywal_colors && fs::exists(*source_.pywal_colors, error);
    if (first_ || folder_time != folder_time_ || pywal_there != pywal_there_) {
        themes_ = source_.list(source_.themes_folder, pywal_there ? source_.pywal_colors : std::nullopt);
        folder_time_ = folder_time;
        pywal_there_ = pywal_there;
        first_ = false;
    }
    const auto key = key_of(source_.in_use());
    if (!key) {
        key_.reset();
        result_.reset();
    } else if (key != key_) {
        result_ = source_.read(key->file.path);
        key_ = key;
    }
    return ThemeFileSnapshot{.themes = themes_, .in_use = key_, .result = result_};
}

bool theme_files_cycle(ThemeFilesCell& cell, ThemeFilesWatch& watch) {
    bool stopped = false;
    if (cell.publish(watch.cycle(), stopped)) wake_through(look_wake_cell());
    return !stopped;
}

struct ListerCell {
    std::mutex mutex;
    ThemeLister lister;
};

ListerCell& lister_cell() {
    // Never freed, as the published theme above.
    static auto& cell = *new ListerCell;
    return cell;
}

void set_theme_lister(ThemeLister lister) {
    auto& cell = lister_cell();
    const std::lock_guard lock(cell.mutex);
    cell.lister = std::move(lister);
}

ThemeFileSource default_theme_file_source() {
    const auto data = ipc::data_dir();
    ThemeLister lister;
    {
        auto& cell = lister_cell();
        const std::lock_guard lock(cell.mutex);
        lister = cell.lister;
    }
    return ThemeFileSource{
        .themes_folder = data ? std::optional(*data / "themes") : std::nullopt,
        .pywal_colors = theme::pywal_colors(),
        .list = lister ? lister :
            [](const std::optional<fs::path>& folder, const std::optional<fs::path>& pywal) {
                std::vector<ThemeEntry> themes;
                std::error_code error;
                if (folder)
                    for (const auto& entry : fs::directory_iterator(*folder, error))
                        themes.push_back(ThemeEntry{.name = entry.path().stem().string(), .path = entry.path()});
                std::sort(themes.begin(), themes.end(),
                          [](const ThemeEntry& a, const ThemeEntry& b) { return a.name < b.name; });
                if (pywal) themes.push_back(ThemeEntry{.name = "pywal", .path = *pywal});
                return themes;
            },
        .read = [](const fs::path& path) -> ThemeFileResult { return app::read_theme_file(path); },
        .in_use = theme_file_in_use,
    };
}

void publish_theme_in_use(std::optional<ThemeInUse> in_use) {
    PublishedTheme& published = published_theme();
    const std::lock_guard lock(published.mutex);
    published.in_use = std::move(in_use);
}

std::optional<ThemeInUse> theme_file_in_use() {
    PublishedTheme& published = published_theme();
    const std::lock_guard lock(published.mutex);
    return published.in_use;
}

std::shared_ptr<ThemeFilesCell> theme_files_watch() {
    const auto& watches = look_watches();
    watches->follow_theme_files();
    return watches->themes;
}

std::optional<ThemeFileSnapshot> read_theme_files(const WakeFunction& wake) {
    look_wake_cell().set(wake);
    return theme_files_watch()->read();
}

}  // namespace harvel::app::lookwatch

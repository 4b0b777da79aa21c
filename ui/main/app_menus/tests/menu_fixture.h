/*
 * Builds menu test data by hand and reads the menus made from it. A test fills a List with rows
 * and queues from the one-line makers, calls facts() to hand that state to a menu function, and
 * then looks into the returned entries with at, labels or enabled_labels. The readers compare
 * labels in their raw form, so a test spells out the "&" of an access key.
 */
#pragma once
// A small list for the menu tables: rows of each kind made in one line,
// the facts built over them, and entries found by their label path.

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/main/app_menus/menu_entry.h"
#include "ui/main/app_menus/menu_facts.h"

namespace harvel::ui::app_menus::test {

// Selects which one of an item's torrent, video and gallery parts row fills; plain fills none of
// them.
enum class Kind { plain, torrent, video, gallery };

inline model::Item row(std::uint64_t id, model::Status status, Kind kind = Kind::plain, std::string name = "file.bin",
                       std::uint64_t downloaded = 10) {
    model::Item item;
    item.id = id;
    item.status = status;
    item.file_name = std::move(name);
    item.downloaded = downloaded;
    if (kind == Kind::torrent) item.torrent = model::TorrentSpec{};
    if (kind == Kind::video) item.video = model::VideoSpec{};
    if (kind == Kind::gallery) item.gallery = model::GallerySpec{};
    return item;
}

// Sets the status and the job together, whatever status the row was made with. The item comes in
// by value, so a caller's own copy keeps its old state.
inline model::Item running(model::Item item) {
    item.status = model::Status::Downloading;
    item.job = model::ItemJob::create(std::make_shared<int>(0), 0);
    return item;
}

inline model::Queue queue(std::string name, std::initializer_list<std::uint64_t> items = {}, bool sync = false,
                          bool running = false) {
    model::Queue made = model::Queue::create(std::move(name), sync);
    made.items = items;
    made.running = running;
    return made;
}

// The fill is needed because an array initialised with {} starts with every column false.
inline std::array<bool, model::column_count> all_shown() {
    std::array<bool, model::column_count> shown{};
    shown.fill(true);
    return shown;
}

// Owns what the facts look at.
struct List {
    std::vector<model::Item> items;
    std::vector<std::uint64_t> selected;
    std::vector<model::Queue> queues;
    model::Settings settings;
    std::vector<std::uint64_t> visible;
    std::vector<ThemeChoice> builtins{{"classic", "Classic"}};
    std::vector<app::lookwatch::ThemeEntry> theme_files;
    std::array<bool, model::column_count> columns = all_shown();
    double zoom = 1;
    bool categories_shown = true;

    // Reads the fields at the moment of the call, so a test changes the list first and asks for
    // the facts afterwards. Sort, filter, language and renderer are fixed here and have no field
    // to change.
    MenuFacts facts() const {
        return MenuFacts{.items = items,
                         .selected = selected,
                         .queues = queues,
                         .settings = settings,
                         .categories_shown = categories_shown,
                         .visible_ids = visible,
                         .sort = std::nullopt,
                         .columns_shown = columns,
                         .any_filter = false,
                         .builtin_themes = builtins,
                         .theme_files = theme_files,
                         .ui_language = "en",
                         .zoom = zoom,
                         .drawing = model::Backend::OpenGl};
    }
};

// The entry reached through the labels, one per level; fails the test
// when a label is missing.
inline const MenuEntry& at(const MenuEntries& entries, std::initializer_list<std::string_view> path) {
    // Static, so the reference handed back after a failure stays valid and the test can go on to
    // its other checks.
    static const MenuEntry missing = MenuEntry::separator();
    // Walks one level down for each label, so the path needs at least one. The result points into
    // the given entries, which must outlive it.
    const MenuEntries* level = &entries;
    const MenuEntry* found = nullptr;
    for (const std::string_view label : path) {
        found = nullptr;
        for (const MenuEntry& entry : *level) {
            // The scan does not stop at a match: of two entries with the same label on one level,
            // the last is taken.
            if (entry.label == label) found = &entry;
        }
        if (!found) {
            ADD_FAILURE() << "no entry " << label;
            return missing;
        }
        level = &found->items;
    }
    return *found;
}

// The labels of the enabled entries that send a command.
inline std::vector<std::string> enabled_labels(const MenuEntries& entries) {
    // Looks at the given level alone; entries inside a submenu are not visited.
    std::vector<std::string> labels;
    for (const MenuEntry& entry : entries) {
        if (entry.choosable()) labels.push_back(entry.label);
    }
    return labels;
}

// Separators are kept and appear as empty strings, so a comparison checks the grouping as well as
// the order.
inline std::vector<std::string> labels(const MenuEntries& entries) {
    std::vector<std::string> all;
    for (const MenuEntry& entry : entries) all.push_back(entry.label);
    return all;
}

}  // namespace harvel::ui::app_menus::test

#pragma once
// The `show` words of a request (the automation channel's field, or a
// second start's "/show WORD"): which window, menu or dialog of the running
// program to open, decided without the App. The word is everything before
// the first ":" and the argument everything after it; words compare
// exactly. `plan_show` turns a word and what it reads of the list into one
// step the App carries out (`App::apply_show`); an unknown word, or a known
// word with an argument it does not know, plans nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/core/command.h"
#include "model/categories/category.h"

namespace harvel::app::show {

enum class Word : std::uint8_t {
    Rss, Find, Tray, Zoom, Menu, Batch, About, Theme, AddUrl, Delete, Import, Helpers, Updates, Gallery,
    Context, Grabber, Options, Category, Checksum, Progress, Scheduler, Minimized, Extension, Shortcuts,
    ThemeAdd, CrashTest, VideoPage, VideoSubs, SpeedLimit, Properties, MoveRename, TellFriend, AddTrackers,
    SafariSteps, RendererLost, VideoHelpers, VideoAdaptive, VideoPlaylist, ExistingFiles, BatchClipboard,
    CategoryDelete, CategoryRemove, DropTargetMenu, TorrentSettings,
};

struct Target {
    Word word = Word::Find;
    std::string argument;
    bool operator==(const Target&) const = default;
};

// None for an unknown word.
std::optional<Target> parse_target(std::string_view text);

// A download row as the words see it, in the list's stored order.
struct RowFacts {
    std::uint64_t id = 0;
    bool finished = false;
    std::string file_name;
};

struct Facts {
    std::vector<RowFacts> rows;
    bool offscreen = false;
    // The categories that exist, with the texts that name them.
    std::vector<std::pair<std::string, model::Category>> categories;
    // Where the drop-target window stands while it is open, in screen points.
    std::optional<std::pair<double, double>> drop_target;
};

// The menu bar's submenu a "menu" word's second part names: "theme" →
// "T&heme", "draw" → "Draw &with", "size" → "&Interface size"; else none.
std::optional<std::string_view> bar_submenu_label(std::string_view word);

// The menu bar's menu `index` opened, with the cascade of the submenu
// labelled `submenu` when it has one.
struct BarMenu {
    std::size_t index = 0;
    std::optional<std::string> submenu;
    bool operator==(const BarMenu&) const = default;
};

// The list's context menu at (x, y) points. `row`: the row it is for (none:
// the list background's); `select_only`: that row becomes the only one
// selected; `select_all`: every row shown is selected first and the menu
// opens for the first of them, or not at all when none shows.
struct ListMenu {
    std::optional<std::uint64_t> row;
    double x = 0, y = 0;
    bool select_only = false;
    bool select_all = false;
    std::optional<std::string> submenu;
    bool operator==(const ListMenu&) const = default;
};

// A command, on row `row` when given (else on the selection).
struct RunCommand {
    Command command;
    std::optional<std::uint64_t> row;
    bool operator==(const RunCommand&) const = default;
};

// "Delete category" asked, also removing its rows when `remove_rows`.
struct DeleteCategory {
    model::Category category;
    bool remove_rows = false;
    bool operator==(const DeleteCategory&) const = default;
};

struct HideToTray { bool operator==(const HideToTray&) const = default; };
struct Minimize { bool operator==(const Minimize&) const = default; };
struct Zoom {
    float factor = 1;
    bool operator==(const Zoom&) const = default;
};
struct ImportList {
    std::string path;
    bool operator==(const ImportList&) const = default;
};
struct AddThemeFile {
    std::string path;
    bool operator==(const AddThemeFile&) const = default;
};
struct CrashTest {
    std::string kind;
    bool operator==(const CrashTest&) const = default;
};
struct Grabber { bool operator==(const Grabber&) const = default; };
// The progress window of `row`, made when it has none, on `section`.
struct Progress {
    std::uint64_t row = 0;
    std::string section;
    bool operator==(const Progress&) const = default;
};
struct ExtensionSetup {
    bool safari = false;
    bool operator==(const ExtensionSetup&) const = default;
};
// The drop target's menu at (x, y) screen points.
struct DropTargetMenu {
    double x = 0, y = 0;
    bool operator==(const DropTargetMenu&) const = default;
};
// The Options window on the page the argument names.
struct OptionsPage {
    std::string argument;
    bool operator==(const OptionsPage&) const = default;
};
// "Files already there" with a sample question.
struct ExistingFiles { bool operator==(const ExistingFiles&) const = default; };
// A window this build does not have yet and no command stands for.
// "Get ready for video downloads", or the Helpers window.
struct HelpersWindow { bool page = false; bool operator==(const HelpersWindow&) const = default; };
// The video dialog opened with the word's sample and its argument.
struct VideoDialogShow {
    Word word = Word::VideoPage;
    std::string argument;
    bool operator==(const VideoDialogShow&) const = default;
};
// "Download a gallery" with its sample address.
struct GalleryPage { bool operator==(const GalleryPage&) const = default; };
struct NotInBuild { bool operator==(const NotInBuild&) const = default; };
struct Nothing { bool operator==(const Nothing&) const = default; };

using Plan = std::variant<Nothing, RunCommand, DeleteCategory, HideToTray, Minimize, Zoom, BarMenu, ListMenu,
                          ImportList, AddThemeFile, CrashTest, Grabber, Progress, ExtensionSetup, DropTargetMenu,
                          OptionsPage, ExistingFiles, HelpersWindow, VideoDialogShow, NotInBuild, GalleryPage>;

Plan plan_show(const Target& target, const Facts& facts);
// Unknown words plan nothing.
Plan plan_show(std::string_view text, const Facts& facts);

// "menu"'s number: unsigned decimal with a "+" allowed; anything else 0.
std::size_t menu_number(std::string_view text);
// "zoom"'s factor: a decimal number from 0.5 to 4.0 inclusive.
std::optional<float> zoom_factor(std::string_view text);
// "context:<other>"'s row: the last finished row whose name looks like an
// archive and is the first volume of its set or no volume at all, searched
// from the end; else the last row; none on an empty list.
std::optional<std::uint64_t> archive_context_row(const std::vector<RowFacts>& rows);

}  // namespace harvel::app::show

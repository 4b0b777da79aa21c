/*
 * Turns a text such as "menu:1:theme" into one Plan value and opens nothing itself. The text
 * overload of plan_show splits word from argument through parse_target; the Target overload then
 * picks the plan by word, with helpers for what depends on rows, categories or numbers. Facts is
 * only read, so a plan holds the row ids and categories of the moment the facts were gathered. A
 * row or category that is needed but absent ends as Nothing, while a menu number that cannot be
 * read becomes index 0.
 */
#include "app/show/show_target.h"

#include <array>
#include <charconv>
#include <limits>
#include <utility>

#include "app/extract/archive_name.h"
#include "extract/volumes/volume_name.h"

namespace harvel::app::show {
namespace {

// The size is written out, so a new word needs the 44 raised with it: one entry too many does not
// compile. Raised without an entry, the spare element would hold an empty name and the enum's zero
// value, Rss, and an empty text would match it.
constexpr std::array<std::pair<std::string_view, Word>, 44> words{{
    {"rss", Word::Rss},
    {"find", Word::Find},
    {"tray", Word::Tray},
    {"zoom", Word::Zoom},
    {"menu", Word::Menu},
    {"batch", Word::Batch},
    {"about", Word::About},
    {"theme", Word::Theme},
    {"addurl", Word::AddUrl},
    {"delete", Word::Delete},
    {"import", Word::Import},
    {"helpers", Word::Helpers},
    {"updates", Word::Updates},
    {"gallery", Word::Gallery},
    {"context", Word::Context},
    {"grabber", Word::Grabber},
    {"options", Word::Options},
    {"category", Word::Category},
    {"checksum", Word::Checksum},
    {"progress", Word::Progress},
    {"scheduler", Word::Scheduler},
    {"minimized", Word::Minimized},
    {"extension", Word::Extension},
    {"shortcuts", Word::Shortcuts},
    {"theme-add", Word::ThemeAdd},
    {"crash-test", Word::CrashTest},
    {"video-page", Word::VideoPage},
    {"video-subs", Word::VideoSubs},
    {"speedlimit", Word::SpeedLimit},
    {"properties", Word::Properties},
    {"move-rename", Word::MoveRename},
    {"tell-friend", Word::TellFriend},
    {"add-trackers", Word::AddTrackers},
    {"safari-steps", Word::SafariSteps},
    {"renderer-lost", Word::RendererLost},
    {"video-helpers", Word::VideoHelpers},
    {"video-adaptive", Word::VideoAdaptive},
    {"video-playlist", Word::VideoPlaylist},
    {"existing-files", Word::ExistingFiles},
    {"batch-clipboard", Word::BatchClipboard},
    {"category-delete", Word::CategoryDelete},
    {"category-remove", Word::CategoryRemove},
    {"drop-target-menu", Word::DropTargetMenu},
    {"torrent-settings", Word::TorrentSettings},
}};

// Where the menus these words open stand, in the main window's points.
constexpr double menu_word_x = 240, menu_word_y = 150;
constexpr double context_word_x = 360, context_word_y = 220;
// The drop target's menu opens this far into the 56-point target.
constexpr double drop_menu_inset = 28;

// An empty text counts as not starting with a digit, which sends a bare "menu" to the list's menu
// when there are rows.
bool starts_with_digit(std::string_view text) { return !text.empty() && text.front() >= '0' && text.front() <= '9'; }

// Callers that need a flag, text or category set it on the returned command afterwards.
RunCommand run(CommandKind kind, std::optional<std::uint64_t> row = std::nullopt) {
    return RunCommand{command_of(kind), row};
}

std::optional<std::uint64_t> first_row(const Facts& facts) {
    if (facts.rows.empty()) return std::nullopt;
    return facts.rows.front().id;
}

// Compares exactly; if two categories share a text, the earlier one wins.
std::optional<model::Category> category_named(const Facts& facts, std::string_view name) {
    for (const auto& [text, category] : facts.categories) {
        if (text == name) return category;
    }
    return std::nullopt;
}

// One word serves two menus. With rows present and an argument that does not start with a digit,
// the list's menu opens for the first row; otherwise the menu bar's does. So "1:theme" gives index
// 1 with "T&heme", and "torrent" on an empty list gives index 0 without a submenu.
Plan menu_plan(const std::string& argument, const Facts& facts) {
    if (!facts.rows.empty() && !starts_with_digit(argument)) {
        ListMenu menu{.row = facts.rows.front().id, .x = menu_word_x, .y = menu_word_y, .select_only = true,
                      .select_all = false, .submenu = std::nullopt};
        if (argument == "torrent") menu.submenu = "&Torrent";
        return menu;
    }
    const auto colon = argument.find(':');
    const std::string_view number = std::string_view(argument).substr(0, colon);
    BarMenu menu{.index = menu_number(number), .submenu = std::nullopt};
    if (colon != std::string::npos) {
        // An unknown submenu word still opens the numbered menu, just without a cascade.
        if (auto label = bar_submenu_label(std::string_view(argument).substr(colon + 1))) menu.submenu = std::string(*label);
    }
    return menu;
}

Plan context_plan(const std::string& argument, const Facts& facts) {
    ListMenu menu{.row = std::nullopt, .x = context_word_x, .y = context_word_y, .select_only = false,
                  .select_all = false, .submenu = std::nullopt};
    // Tested before rows are looked at, so "blank" and "all" give a menu plan even on an empty
    // list.
    if (argument == "blank") return menu;
    if (argument == "all") {
        menu.select_all = true;
        return menu;
    }
    menu.row = archive_context_row(facts.rows);
    if (!menu.row) return Nothing{};
    menu.select_only = true;
    return menu;
}

// `make` runs only when there is a row. The lambdas passed in name Plan as their return type so
// that their RunCommand converts to the variant.
template <typename Make>
Plan with_first_row(const Facts& facts, Make make) {
    const auto row = first_row(facts);
    if (!row) return Nothing{};
    return make(*row);
}

}  // namespace

// Splits at the first colon only, which lets an argument hold colons of its own: "menu:1:theme"
// gives "menu" and "1:theme". "find" and "find:" both give an empty argument.
std::optional<Target> parse_target(std::string_view text) {
    const auto colon = text.find(':');
    const std::string_view word = text.substr(0, colon);
    for (const auto& [name, kind] : words) {
        if (name != word) continue;
        return Target{kind, colon == std::string_view::npos ? std::string() : std::string(text.substr(colon + 1))};
    }
    return std::nullopt;
}

std::optional<std::string_view> bar_submenu_label(std::string_view word) {
    if (word == "theme") return "T&heme";
    if (word == "draw") return "Draw &with";
    if (word == "size") return "&Interface size";
    return std::nullopt;
}

// The "+" is taken off by hand because from_chars does not accept one. A minus sign or a number
// too large for size_t is an error there, so both give 0.
std::size_t menu_number(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The end check refuses trailing text: "3x" parses as 3 but stops before the "x", so the
    // result is 0.
    if (error != std::errc{} || end != text.data() + text.size()) return 0;
    return number;
}

std::optional<float> zoom_factor(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    float factor = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), factor);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // Written as a negated range so that "nan", which from_chars accepts, fails both comparisons
    // and is refused.
    if (!(factor >= 0.5f && factor <= 4.0f)) return std::nullopt;
    return factor;
}

// With finished archives of volume 1 (id 7) and volume 2 (id 8) followed by an unfinished row (id
// 9), the search passes over 9 and 8 and returns 7. Were 7 unfinished as well, nothing would match
// and the last row, 9, would be returned.
std::optional<std::uint64_t> archive_context_row(const std::vector<RowFacts>& rows) {
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (!row->finished || !looks_like_archive(row->file_name)) continue;
        const auto volume = extract::parse_volume_name(row->file_name);
        if (!volume || volume->number == 1) return row->id;
    }
    if (rows.empty()) return std::nullopt;
    return rows.back().id;
}

Plan plan_show(std::string_view text, const Facts& facts) {
    const auto target = parse_target(text);
    if (!target) return Nothing{};
    return plan_show(*target, facts);
}

// The switch has no default, so a compiler that warns about unhandled enumerators points out a
// Word added without a case. The return after it covers values outside the enum.
Plan plan_show(const Target& target, const Facts& facts) {
    const std::string& argument = target.argument;
    switch (target.word) {
        case Word::Rss: {
            RunCommand rss = run(CommandKind::RssFeeds);
            rss.command.flag = argument == "rules";
            return rss;
        }
        case Word::Find: return run(CommandKind::Find);
        case Word::Tray: return HideToTray{};
        case Word::Zoom: {
            // Zoom is planned only when the facts say offscreen; otherwise even a valid factor
            // gives Nothing.
            if (!facts.offscreen) return Nothing{};
            const auto factor = zoom_factor(argument);
            if (!factor) return Nothing{};
            return Zoom{*factor};
        }
        case Word::Menu: return menu_plan(argument, facts);
        case Word::Batch: return run(CommandKind::Batch);
        case Word::About: return run(CommandKind::About);
        case Word::Theme: {
            RunCommand theme = run(CommandKind::Theme);
            theme.command.text = argument;
            return theme;
        }
        case Word::AddUrl: return run(CommandKind::AddUrl);
        case Word::Delete:
            return with_first_row(facts, [](std::uint64_t row) -> Plan { return run(CommandKind::Remove, row); });
        case Word::Import: return ImportList{argument};
        case Word::Helpers: return HelpersWindow{false};
        case Word::Gallery: return GalleryPage{};
        case Word::ExistingFiles: return ExistingFiles{};
        case Word::Updates: return run(CommandKind::CheckUpdates);
        case Word::Context: return context_plan(argument, facts);
        case Word::Grabber: return Grabber{};
        case Word::Options: return OptionsPage{argument};
        case Word::Category: {
            const auto category = category_named(facts, argument);
            if (!category) return Nothing{};
            RunCommand props = run(CommandKind::CategoryProps);
            props.command.category = *category;
            return props;
        }
        case Word::Checksum:
            return with_first_row(facts, [](std::uint64_t row) -> Plan { return run(CommandKind::VerifyChecksum, row); });
        case Word::Progress:
            // Takes the last row, unlike Delete, Checksum, Properties and AddTrackers, which take
            // the first.
            if (facts.rows.empty()) return Nothing{};
            return Progress{facts.rows.back().id, argument};
        case Word::Scheduler: return run(CommandKind::Scheduler);
        case Word::Minimized: return Minimize{};
        case Word::Extension: return ExtensionSetup{false};
        case Word::SafariSteps: return ExtensionSetup{true};
        case Word::Shortcuts: return run(CommandKind::Shortcuts);
        case Word::ThemeAdd: return AddThemeFile{argument};
        case Word::CrashTest: return CrashTest{argument};
        case Word::VideoHelpers:
        case Word::VideoPage:
        case Word::VideoSubs:
        case Word::VideoAdaptive:
        // The five video words share one plan type, so the word travels along to tell them apart.
        case Word::VideoPlaylist: return VideoDialogShow{target.word, argument};
        case Word::SpeedLimit: return run(CommandKind::LimiterSettings);
        case Word::Properties:
            return with_first_row(facts, [](std::uint64_t row) -> Plan { return run(CommandKind::Properties, row); });
        case Word::MoveRename: return run(CommandKind::MoveRename);
        case Word::TellFriend: return run(CommandKind::TellFriend);
        case Word::AddTrackers:
            return with_first_row(facts,
                                  [](std::uint64_t row) -> Plan { return run(CommandKind::TorrentAddTrackers, row); });
        // The window's own run loop handles it before the request gets here.
        case Word::RendererLost: return Nothing{};
        case Word::BatchClipboard: return run(CommandKind::BatchClipboard);
        case Word::CategoryDelete:
        case Word::CategoryRemove: {
            const auto category = category_named(facts, argument);
            if (!category) return Nothing{};
            // Both words reach this line; only CategoryRemove sets `remove_rows`.
            return DeleteCategory{*category, target.word == Word::CategoryRemove};
        }
        case Word::DropTargetMenu:
            if (!facts.offscreen || !facts.drop_target) return Nothing{};
            // A target at (100, 200) puts the menu at (128, 228).
            return DropTargetMenu{facts.drop_target->first + drop_menu_inset, facts.drop_target->second + drop_menu_inset};
        case Word::TorrentSettings: return run(CommandKind::TorrentSettings);
    }
    return Nothing{};
}

}  // namespace harvel::app::show

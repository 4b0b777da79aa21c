/*
 * Turns a request id and the asker's values into a complete PickRequest. request_for finds the
 * id's row in a constexpr table through recipe_for, then fills title, filters, starting folder and
 * proposed name by the rule the row names for each. The table's views and spans point at data with
 * static storage, so a Recipe pointer stays valid for the whole run, while a number part is a view
 * into the caller's id. A folder that depends on the disk is not tested here: the request carries
 * a gate for the job to ask.
 */
#include "ui/pickers/recipes.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "app/watch/theme_files_watch.h"
#include "i18n/tr.h"
#include "ui/pickers/save_as.h"

namespace harvel::ui::pickers {

namespace {

using std::string_view_literals::operator""sv;

// These arrays have to live at namespace scope: the filters and the table keep spans of them,
// which would dangle over a local array.
constexpr std::array txt{"txt"sv};
constexpr std::array torrent{"torrent"sv};
constexpr std::array wav{"wav"sv};
constexpr std::array themes{"toml"sv, "json"sv, "yaml"sv, "yml"sv};
constexpr std::array every{"*"sv};

// A name with literal = false goes through i18n::tr when a request is made, not here, since these
// constants are built at compile time.
constexpr std::array txt_filters{RecipeFilter{.name = "TXT", .literal = true, .extensions = txt}};
constexpr std::array torrent_filters{RecipeFilter{.name = "Torrent files", .literal = false, .extensions = torrent}};
constexpr std::array sound_filters{RecipeFilter{.name = "Sounds", .literal = false, .extensions = wav}};
constexpr std::array theme_filters{RecipeFilter{.name = "Themes and colour schemes", .literal = false, .extensions = themes},
                                   RecipeFilter{.name = "All files", .literal = false, .extensions = every}};

// Indexed by the digit of a "sound-" id: "sound-2" is "Queue processing started". The order is
// therefore part of what the ids mean, and number_part_fits accepts just the four digits that have
// an entry.
constexpr std::array sound_events{"Download complete"sv, "Download failed"sv, "Queue processing started"sv,
                                  "Queue processing stopped/finished"sv};
// The number parts "app-export-" accepts; the part becomes both the filter's extension and the end
// of the proposed name.
constexpr std::array export_forms{"ef2"sv, "txt"sv};

constexpr Recipe folder(std::string_view id, TitleRule rule, std::string_view title, FolderRule from) {
    return Recipe{.id = id, .numbered = false, .kind = PickKind::pick_folder, .title_rule = rule, .title = title,
                  .filter_rule = FilterRule::fixed, .filters = {}, .folder = from, .name = NameRule::none,
                  .fixed_name = {}};
}

constexpr Recipe open(std::string_view id, TitleRule rule, std::string_view title,
                      std::span<const RecipeFilter> filters, FolderRule from = FolderRule::none) {
    return Recipe{.id = id, .numbered = false, .kind = PickKind::open_file, .title_rule = rule, .title = title,
                  .filter_rule = FilterRule::fixed, .filters = filters, .folder = from, .name = NameRule::none,
                  .fixed_name = {}};
}

// Works on its own copy, so it can wrap folder() or open() inside the table's initialiser.
constexpr Recipe numbered(Recipe recipe) {
    recipe.numbered = true;
    return recipe;
}

// recipe_for takes the first match from the top. A whole id that begins with a numbered prefix,
// such as "sound-", would have to stand above that prefix's row, or the prefix would claim it
// first.
constexpr std::array table{
    folder("category-folder", TitleRule::fixed, "Category folder", FolderRule::existing),
    Recipe{.id = "file-info-save-as", .numbered = false, .kind = PickKind::save_file, .title_rule = TitleRule::fixed,
           .title = "Save As", .filter_rule = FilterRule::save_as, .filters = {}, .folder = FolderRule::of_path,
           .name = NameRule::of_path, .fixed_name = {}},
    Recipe{.id = "opt-panels-export", .numbered = false, .kind = PickKind::save_file, .title_rule = TitleRule::fixed,
           .title = "Export", .filter_rule = FilterRule::fixed, .filters = txt_filters, .folder = FolderRule::none,
           .name = NameRule::fixed, .fixed_name = "sites.txt"},
    open("opt-panels-import", TitleRule::fixed, "Import", txt_filters),
    folder("gallery-folder", TitleRule::fixed, "Choose the folder for the gallery's files", FolderRule::given),
    numbered(folder("move-to-", TitleRule::fixed, "Move to folder", FolderRule::given)),
    folder("torrent-folder", TitleRule::fixed, "Choose the folder for the torrent's files", FolderRule::given),
    open("torrent-file", TitleRule::fixed, "Open torrent file", torrent_filters),
    folder("rss-folder", TitleRule::fixed, "Choose the folder for the feed's downloads", FolderRule::given),
    folder("video-folder", TitleRule::fixed, "Choose the folder for the video", FolderRule::given),
    folder("grabber-folder", TitleRule::fixed, "Choose the folder for the links' files", FolderRule::given),
    open("sched-open-file", TitleRule::fixed, "Open the following file when done", {}),
    Recipe{.id = "app-move-rename", .numbered = false, .kind = PickKind::save_file, .title_rule = TitleRule::fixed,
           .title = "Move/Rename", .filter_rule = FilterRule::fixed, .filters = {}, .folder = FolderRule::given,
           .name = NameRule::given, .fixed_name = {}},
    folder("app-move-many", TitleRule::fixed, "Move/Rename", FolderRule::given),
    open("app-theme-file", TitleRule::fixed, "Add a theme file", theme_filters, FolderRule::pywal),
    open("app-torrent-file", TitleRule::fixed, "Open torrent file", torrent_filters),
    Recipe{.id = "app-export-", .numbered = true, .kind = PickKind::save_file, .title_rule = TitleRule::fixed,
           .title = "Export", .filter_rule = FilterRule::export_, .filters = {}, .folder = FolderRule::none,
           .name = NameRule::export_, .fixed_name = {}},
    Recipe{.id = "app-import", .numbered = false, .kind = PickKind::open_file, .title_rule = TitleRule::fixed,
           .title = "Import", .filter_rule = FilterRule::import_, .filters = {}, .folder = FolderRule::none,
           .name = NameRule::none, .fixed_name = {}},
    numbered(open("helper-", TitleRule::tool, {}, {})),
    folder("options-cookie-profile", TitleRule::fixed, "Choose the profile's folder", FolderRule::none),
    numbered(open("sound-", TitleRule::sound, {}, sound_filters)),
    folder("options-category-folder", TitleRule::category, {}, FolderRule::given),
};

// The result is a view into `text`, so the caller's string must outlive it. The casts are needed
// because std::isspace is undefined for negative values, which the bytes of a non-ASCII name can
// be as plain char.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The number part a numbered recipe accepts.
bool number_part_fits(const Recipe& recipe, std::string_view part) {
    // A bare prefix such as "move-to-" is no request.
    if (part.empty()) return false;
    // title_of indexes sound_events with this character and has no test of its own, so all but a
    // single digit from 0 to 3 must be refused here.
    if (recipe.title_rule == TitleRule::sound) return part.size() == 1 && part[0] >= '0' && part[0] <= '3';
    if (recipe.name == NameRule::export_) return std::ranges::find(export_forms, part) != export_forms.end();
    // The other numbered recipes take any text: "helper-yt-dlp" has the part "yt-dlp".
    return true;
}

std::optional<std::string> title_of(const FoundRecipe& found, const RecipeFill& fill) {
    const Recipe& recipe = *found.recipe;
    switch (recipe.title_rule) {
    case TitleRule::none:
        return std::nullopt;
    case TitleRule::fixed:
        // The asker's title arrives translated, so only the recipe's English one goes through tr.
        return fill.title.empty() ? i18n::tr(recipe.title) : fill.title;
    case TitleRule::tool:
        return i18n::format_named(i18n::tr("Choose {name}"), {{"name", found.number_part}});
    case TitleRule::sound:
        return i18n::tr(sound_events[static_cast<std::size_t>(found.number_part[0] - '0')]);
    case TitleRule::category:
        return i18n::format_named(i18n::tr("Default download directory for \"{category}\" category"),
                                  {{"category", fill.subject}});
    }
    return std::nullopt;
}

std::vector<platform::DialogFilter> filters_of(const FoundRecipe& found, const RecipeFill& fill) {
    const Recipe& recipe = *found.recipe;
    std::vector<platform::DialogFilter> filters;
    // Copies the name and extensions into strings the filter owns, so the request can outlive the
    // id and the fill it was made from.
    const auto add = [&filters](std::string name, std::span<const std::string_view> extensions) {
        platform::DialogFilter filter{.name = std::move(name), .extensions = {}};
        for (const std::string_view extension : extensions) filter.extensions.emplace_back(extension);
        filters.push_back(std::move(filter));
    };
    switch (recipe.filter_rule) {
    case FilterRule::fixed:
        for (const RecipeFilter& filter : recipe.filters) {
            add(filter.literal ? std::string(filter.name) : i18n::tr(filter.name), filter.extensions);
        }
        break;
    case FilterRule::save_as:
        // For this rule `folder` holds a whole path: "/d/movie.mkv" gives a filter for MKV, then
        // one for all files.
        return save_as_filters(fill.folder.filename().native());
    case FilterRule::import_: {
        static constexpr std::array ef2{"ef2"sv};
        static constexpr std::array lists{"txt"sv, "htm"sv, "html"sv, "csv"sv};
        if (fill.ef2) add("EF2", ef2);
        add(i18n::tr("Lists of addresses"), lists);
        add(i18n::tr("All files"), every);
        break;
    }
    case FilterRule::export_: {
        // A one-element array gives the span something to point at; add copies the text before the
        // array ends.
        const std::array extension{found.number_part};
        add(ascii_upper(found.number_part), extension);
        break;
    }
    }
    return filters;
}

}  // namespace

// A matching prefix ends the search even when its number part is refused: "sound-7" gives none
// without a look at later rows. The number part points into `id`, so the result must not outlive
// that text.
std::optional<FoundRecipe> recipe_for(std::string_view id) {
    for (const Recipe& recipe : table) {
        if (!recipe.numbered && id == recipe.id) return FoundRecipe{.recipe = &recipe, .number_part = {}};
        if (recipe.numbered && id.starts_with(recipe.id)) {
            const std::string_view part = id.substr(recipe.id.size());
            if (!number_part_fits(recipe, part)) return std::nullopt;
            return FoundRecipe{.recipe = &recipe, .number_part = part};
        }
    }
    return std::nullopt;
}

std::optional<PickRequest> request_for(std::string_view id, const RecipeFill& fill) {
    const auto found = recipe_for(id);
    if (!found) return std::nullopt;
    const Recipe& recipe = *found->recipe;
    PickRequest request;
    request.dialog.kind = recipe.kind;
    request.dialog.title = title_of(*found, fill);
    request.dialog.filters = filters_of(*found, fill);

    switch (recipe.folder) {
    case FolderRule::none:
        break;
    case FolderRule::given:
        // No gate is set, so this folder is passed on whether or not it exists.
        if (!fill.folder.empty()) request.dialog.folder = fill.folder;
        break;
    case FolderRule::existing:
        // "  /srv/x " becomes "/srv/x". Text of blanks alone leaves both folder and gate unset.
        if (const auto text = trimmed(fill.folder.native()); !text.empty()) {
            request.dialog.folder = std::filesystem::path(text);
            request.gate = FolderGate::folder_exists;
        }
        break;
    case FolderRule::of_path:
        // "/d/movie.mkv" starts the dialog in "/d"; a bare "movie.mkv" has no parent and leaves
        // the folder unset.
        if (fill.folder.has_parent_path()) {
            request.dialog.folder = fill.folder.parent_path();
            request.gate = FolderGate::folder_exists;
        }
        break;
    case FolderRule::pywal:
        if (auto colors = app::theme::pywal_colors()) {
            request.dialog.folder = colors->parent_path();
            // The gate asks for the colour file, not its folder, so a folder that lacks the file
            // is not offered.
            request.gate = FolderGate::file_exists;
            request.gate_file = *colors;
        }
        break;
    }

    switch (recipe.name) {
    case NameRule::none:
        break;
    case NameRule::given:
        // Assigned even when empty: the name is then present but empty, unlike under
        // NameRule::none, where it stays unset.
        request.dialog.name = fill.name;
        break;
    case NameRule::fixed:
        request.dialog.name = std::string(recipe.fixed_name);
        break;
    case NameRule::of_path:
        request.dialog.name = fill.folder.filename().native();
        break;
    case NameRule::export_:
        // "app-export-txt" proposes "downloads.txt".
        request.dialog.name = "downloads." + std::string(found->number_part);
        break;
    }

    // Has to follow the name switch, because default_name is the proposed name set there. The flag
    // is shared with the asker, so a value the job stores in it is seen on both sides.
    if (recipe.filter_rule == FilterRule::save_as) {
        request.save_as = SaveAsRule{.default_name = request.dialog.name.value_or(""),
                                     .confirmed = fill.save_as_confirmed};
    }
    // Compares the whole id, so "app-move-rename" and the "move-to-" requests leave this false.
    request.test_move_to = id == "app-move-many";
    return request;
}

}  // namespace harvel::ui::pickers

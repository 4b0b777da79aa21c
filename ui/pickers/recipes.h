#pragma once
// Every file and folder request the program makes, as one table of data:
// the id (or the prefix of numbered ids), the kind of dialog, its title,
// its filters, and where its starting folder and proposed name come from.
// A request is the recipe of its id with the asker's own values filling
// the recipe's slots; the tests read the same table.

#include <filesystem>
#include <memory>
#include <atomic>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/pickers/pick_request.h"

namespace harvel::ui::pickers {

enum class TitleRule {
    none,      // the desktop's own caption
    fixed,     // the recipe's English title, translated (the asker may give its own)
    tool,      // "Choose {name}" with the tool named by the id's number part
    sound,     // the name of the event numbered by the id's number part
    category,  // the category folder's sentence with the asker's category name
};

enum class FolderRule {
    none,
    given,         // the asker's folder; an empty one lets the desktop choose
    existing,      // the asker's folder, blanks trimmed, only when it is an existing folder
    of_path,       // the folder of the asker's path, only when it is an existing folder
    pywal,         // the folder of pywal's colour file, when that file exists
};

enum class NameRule {
    none,
    given,    // the asker's name
    fixed,    // the recipe's own name
    of_path,  // the file name of the asker's path (may be empty)
    export_,  // "downloads." and the extension named by the id's number part
};

enum class FilterRule {
    fixed,    // the recipe's list
    save_as,  // the default name's extension in capitals, then every file
    import_,  // EF2 only when asked for, then lists of addresses, then every file
    export_,  // the extension named by the id's number part, in ASCII capitals
};

struct RecipeFilter {
    std::string_view name;  // English; translated unless `literal`
    bool literal = false;
    std::span<const std::string_view> extensions;
};

struct Recipe {
    std::string_view id;    // the whole id, or the prefix of `numbered` ids
    bool numbered = false;  // the id's rest tells apart requests of one kind
    PickKind kind = PickKind::open_file;
    TitleRule title_rule = TitleRule::none;
    std::string_view title;
    FilterRule filter_rule = FilterRule::fixed;
    std::span<const RecipeFilter> filters;
    FolderRule folder = FolderRule::none;
    NameRule name = NameRule::none;
    std::string_view fixed_name;
};

// The recipe of an id and the id's number part (empty for whole ids);
// none for an id no recipe has.
struct FoundRecipe {
    const Recipe* recipe = nullptr;
    std::string_view number_part;
};
std::optional<FoundRecipe> recipe_for(std::string_view id);

// What the asker gives the recipe's slots.
struct RecipeFill {
    std::string title;               // its own translated title (fixed titles)
    std::filesystem::path folder;    // the folder, or the path of the "of_path" recipes
    std::string name;                // the proposed name
    std::string subject;             // the category's name of the category title
    bool ef2 = false;                // the import asked for EF2 exports
    std::shared_ptr<std::atomic<bool>> save_as_confirmed;  // the save-as recipe's flag
};

// The request of `id` with `fill` in its slots; none for an unknown id.
std::optional<PickRequest> request_for(std::string_view id, const RecipeFill& fill);

}  // namespace harvel::ui::pickers

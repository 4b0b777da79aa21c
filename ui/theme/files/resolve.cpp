// Resolving a theme id into its record: the built-ins first, then the
// folder's file or folder theme, then pywal's colours; its parent read
// the same way, at most nine file themes deep.

#include <cctype>
#include <mutex>
#include <system_error>

#include "app/watch/theme_file_names.h"
#include "app/watch/theme_files_watch.h"
#include "i18n/tr.h"
#include "ipc/data_dir.h"
#include "ui/theme/files/contrast_repair.h"
#include "ui/theme/files/document_apply.h"
#include "ui/theme/files/theme_file.h"

namespace harvel::ui::theme {
namespace {

// The lock guards `loader`, for setting it as well as for copying it out.
struct LoaderCell {
    std::mutex lock;
    IconFolderLoader loader;
};

LoaderCell& loader_cell() {
    // Built on first use, so a loader can be set from any point of start-up without depending on
    // the order of static initialisation.
    static LoaderCell cell;
    return cell;
}

}  // namespace

void set_icon_folder_loader(IconFolderLoader loader) {
    auto& cell = loader_cell();
    const std::lock_guard lock(cell.lock);
    cell.loader = std::move(loader);
}

// Empty when there is no data folder; load then passes an empty path, with which built-in themes
// still resolve.
std::optional<std::filesystem::path> themes_folder() {
    const auto data = ipc::data_dir();
    if (!data) return std::nullopt;
    return *data / "themes";
}

}  // namespace harvel::ui::theme

namespace harvel::ui::theme::themefile {
namespace {

std::string about(const std::string& text, std::string_view id) {
    return i18n::format_named(text, {{"id", id}});
}

// An id joined to a folder must stay inside it: letters, digits, "_" and
// "-" only, so "..", "/" and "\" never reach the file system.
bool plain_id(std::string_view id) {
    if (id.empty() || id.front() == '-') return false;
    for (const char c : id) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are let through, so ids with non-ASCII letters, which slug keeps, can
        // be loaded. Only ASCII punctuation, spaces and control characters are refused.
        if (u < 0x80 && !std::isalnum(u) && c != '_' && c != '-') return false;
    }
    return true;
}

const Theme* builtin_of(std::string_view id) {
    for (const Theme* theme : builtins()) {
        if (theme->id == id) return theme;
    }
    return nullptr;
}


bool is_file(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Uses the "icons" folder inside a folder theme as its icon set, named after the theme's id. An
// "icon-set" key in the document goes before it, whatever its value.
void own_icons(Theme& theme, const std::filesystem::path& folder, std::string_view id, const Document& document,
               std::vector<std::string>& messages) {
    if (document.contains("icon-set")) return;
    const auto icons = folder / std::string(id) / "icons";
    std::error_code error;
    if (!std::filesystem::is_directory(icons, error)) return;
    // The loader is copied under the lock and called after its release, so a slow loader holds
    // nobody up and one that sets a new loader doesn't lock the mutex twice.
    IconFolderLoader loader;
    {
        auto& cell = loader_cell();
        const std::lock_guard lock(cell.lock);
        loader = cell.loader;
    }
    const auto mono = document.find("icon-mono");
    const bool one_colour = mono != document.end() && mono->is_boolean() && mono->get<bool>();
    // The set is changed only after the loader succeeds; otherwise the inherited icon set stays
    // and a message is added.
    if (loader && loader(id, icons, one_colour)) {
        theme.icon_set = std::string(id);
    } else {
        messages.push_back(i18n::tr("icons: no icon Harvel knows in the folder"));
    }
}

}  // namespace

// Resolves the parent first, by calling itself, and then applies this theme's document over the
// result. `source` is shared by the whole chain: the level that reads pywal's colours fills it,
// and each theme built on that level carries it too.
LoadResult theme_file_read(const std::filesystem::path& folder, std::string_view id, int depth,
                           std::optional<ThemeSource>& source) {
    // Tested before the depth, so a chain of nine file themes, depths 0 to 8, may still end in a
    // built-in at depth 9.
    if (const Theme* theme = builtin_of(id)) return Loaded{*theme, {}, std::nullopt};
    if (depth >= 9) return std::unexpected(about(i18n::tr("{id}: too many themes inherit one another"), id));
    // Has to come before the id is joined to the folder in the lookups below.
    if (!plain_id(id)) return std::unexpected(about(i18n::tr("{id}: no such theme"), id));

    std::optional<std::filesystem::path> file = app::theme_file_by_name(folder, id);
    if (!file) file = app::theme_file_in_folder(folder / std::string(id));
    std::optional<Stamp> pywal_stamp;
    if (!file && id == "pywal") {
        if (auto colours = app::theme::pywal_colors(); colours && is_file(*colours)) {
            file = *colours;
            // The stamp is taken before the text is read. If the file changes in between, the
            // recorded stamp is the older one, and follow_theme_file sees a difference and loads
            // again.
            pywal_stamp = file_stamp(*colours);
        }
    }
    if (!file) return std::unexpected(about(i18n::tr("{id}: no such theme"), id));

    const auto text = app::read_theme_file(*file);
    if (!text) return std::unexpected(text.error());
    auto parsed = parse(*file, *text);
    if (!parsed) return std::unexpected(parsed.error());
    const Document& document = parsed->document;
    if (!document.is_object()) return std::unexpected(about(i18n::tr("{id}: a theme is a table of keys"), id));

    // A document without "inherits" builds on "classic", so keys it doesn't set still have values.
    std::string parent_id = "classic";
    if (const auto inherits = document.find("inherits"); inherits != document.end()) {
        if (!inherits->is_string()) return std::unexpected(about(i18n::tr("{id}: inherits names a theme"), id));
        parent_id = inherits->get<std::string>();
        // Catches only a theme that names itself. Two themes that inherit each other are stopped
        // by the depth limit.
        if (parent_id == id) return std::unexpected(about(i18n::tr("{id}: a theme can't inherit itself"), id));
    }
    auto parent = theme_file_read(folder, parent_id, depth + 1, source);
    if (!parent) return parent;

    // Copied before the parent is moved from, because repair_contrast needs the parent's state
    // next to the changed theme.
    const Theme parent_theme = parent->theme;
    Loaded loaded{std::move(parent->theme), std::move(parsed->notes), std::nullopt};
    loaded.messages.insert(loaded.messages.end(), std::make_move_iterator(parent->messages.begin()),
                           std::make_move_iterator(parent->messages.end()));
    loaded.theme.id = std::string(id);
    const auto name = document.find("name");
    loaded.theme.name = name != document.end() && name->is_string() ? name->get<std::string>() : std::string(id);
    apply_document(loaded.theme, document, loaded.messages);
    // Runs once all the document's colours are in place; earlier, it would judge colours that a
    // later key still replaces.
    repair_contrast(loaded.theme, parent_theme, loaded.messages);
    own_icons(loaded.theme, folder, id, document, loaded.messages);
    // Set only when this level read pywal's file and got its stamp; otherwise the value a parent
    // may have left stays.
    if (pywal_stamp) source = ThemeSource{*file, *pywal_stamp};
    loaded.source = source;
    return loaded;
}

// A path to an existing file goes before an id. Its own folder then serves as the themes folder,
// so the theme it inherits is looked for beside it.
LoadResult load(std::string_view name_or_path) {
    const std::filesystem::path path{std::string(name_or_path)};
    std::optional<ThemeSource> source;
    if (!name_or_path.empty() && is_file(path)) {
        const auto id = theme_stem(path);
        if (!id) {
            return std::unexpected(
                i18n::format_named(i18n::tr("{path}: not a .toml or .json file"), {{"path", path.string()}}));
        }
        // "ocean.toml" has no parent path, so the current folder is used. The stem must still pass
        // plain_id: "my theme.toml" is refused for its space.
        const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
        return theme_file_read(folder, *id, 0, source);
    }
    return theme_file_read(themes_folder().value_or(std::filesystem::path{}), name_or_path, 0, source);
}

}  // namespace harvel::ui::theme::themefile

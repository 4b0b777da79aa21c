/*
 * Makes this program the desktop's handler for torrents and magnet links, or takes that back,
 * through two files: the program's own desktop entry and the user's list of defaults.
 * set_torrent_associations settles the entry first and the defaults after it, so the defaults name
 * our id only once an entry for it is in place. Who owns an entry is decided by the program its
 * Exec line starts, not by its file name. Folders come in as a value, so only from_environment
 * reads the variables. other_torrent_handlers stands apart and only asks who holds the two types
 * now.
 */
#include "platform/desktop/torrent_associations.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>

#include "i18n/atomic_save.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "platform/associations/associated_program.h"
#include "platform/desktop/desktop_entry_file.h"
#include "platform/programs/child_program.h"
#include "platform/torrent_files.h"

namespace harvel::platform {
namespace {

namespace fs = std::filesystem;
using namespace desktop_files;

constexpr std::string_view defaults_group = "Default Applications";
constexpr std::string_view icon_name = "harvel";

// A relative value in the variable is ignored as if unset. Without HOME either, the result is an
// empty path, which set_torrent_associations refuses before it writes anything.
fs::path home_folder(const char* variable, std::string_view below_home) {
    const char* value = std::getenv(variable);
    if (value != nullptr && fs::path(value).is_absolute()) return value;
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? fs::path(home) / below_home : fs::path();
}

fs::path own_entry(const AssociationFolders& folders) { return folders.data_home / "applications" / own_desktop_id; }

fs::path own_icon(const AssociationFolders& folders) {
    return folders.data_home / "icons/hicolor/256x256/apps" / (std::string(icon_name) + ".png");
}

// A missing or unreadable entry, or one without a usable Exec line, names nobody. The answer both
// spares us a file of our own and permits deleting one, so a doubtful entry must give false.
bool entry_names(const fs::path& entry, const fs::path& program) {
    const auto file = load_key_file(entry);
    if (!file) return false;
    const auto words = exec_line_words(file->get());
    return words && !words->empty() && same_program(words->front(), program);
}

std::expected<void, std::string> write_own_entry(const AssociationFolders& folders, const fs::path& program,
                                                 std::span<const std::uint8_t> icon_png) {
    const fs::path icon = own_icon(folders);
    // The icon goes first, so a failed icon write leaves no new entry behind. With no icon bytes
    // the entry is still written and still names the icon.
    if (!icon_png.empty()) {
        std::error_code error;
        fs::create_directories(icon.parent_path(), error);
        const std::string_view bytes(reinterpret_cast<const char*>(icon_png.data()), icon_png.size());
        if (auto saved = i18n::atomic_write(icon, bytes); !saved)
            return std::unexpected(icon.string() + ": " + saved.error().text);
    }
    KeyFile file = new_key_file();
    const char* group = entry_group.data();
    g_key_file_set_string(file.get(), group, "Type", "Application");
    g_key_file_set_string(file.get(), group, "Name", "Harvel");
    g_key_file_set_string(file.get(), group, "Comment", i18n::tr("Downloads files, videos and torrents").c_str());
    // The path is quoted so that blanks in it don't split it into several words; %u stays outside
    // the quotes, where the desktop puts the one address or file to open.
    g_key_file_set_string(file.get(), group, "Exec", (exec_quoted(program.string()) + " %u").c_str());
    g_key_file_set_string(file.get(), group, "Icon", std::string(icon_name).c_str());
    g_key_file_set_string(file.get(), group, "Terminal", "false");
    const std::string types = std::string(torrent_mime_type) + ";" + std::string(magnet_mime_type) + ";";
    g_key_file_set_string(file.get(), group, "MimeType", types.c_str());
    g_key_file_set_string(file.get(), group, "Categories", "Network;FileTransfer;");
    return save_key_file(file.get(), own_entry(folders));
}

// A missing group or key gives an empty list, the same as a key without entries; empty items, as
// between two semicolons, are dropped.
std::vector<std::string> list_value(GKeyFile* file, std::string_view key) {
    std::vector<std::string> ids;
    gsize count = 0;
    gchar** values = g_key_file_get_string_list(file, defaults_group.data(), std::string(key).c_str(), &count, nullptr);
    if (values == nullptr) return ids;
    for (gsize i = 0; i < count; ++i) {
        if (values[i][0] != '\0') ids.emplace_back(values[i]);
    }
    g_strfreev(values);
    return ids;
}

// Our id first for both types (on) or gone from both (off).
std::expected<void, std::string> update_defaults(const AssociationFolders& folders, bool on) {
    const fs::path list = folders.config_home / "mimeapps.list";
    auto loaded = load_key_file(list);
    std::error_code error;
    // A list that is there but can't be loaded is left alone, since saving a new one over it would
    // lose the user's other defaults. A missing list is started empty when switching on, and is
    // nothing to do when switching off.
    if (!loaded && fs::exists(list, error)) return std::unexpected(list.string() + ": not a list the desktop reads");
    if (!loaded && !on) return {};
    KeyFile file = loaded ? std::move(*loaded) : new_key_file();
    for (const std::string_view type : {torrent_mime_type, magnet_mime_type}) {
        std::vector<std::string> ids = list_value(file.get(), type);
        // Taking our id out before putting it in front keeps it from standing twice: [a, ours, b]
        // becomes [ours, a, b] when on and [a, b] when off.
        std::erase(ids, std::string(own_desktop_id));
        if (on) ids.insert(ids.begin(), std::string(own_desktop_id));
        const std::string key(type);
        // With no handler left the key goes too, rather than staying with an empty value.
        if (ids.empty()) {
            g_key_file_remove_key(file.get(), defaults_group.data(), key.c_str(), nullptr);
            continue;
        }
        // These pointers reach into the strings of ids, which must stay unchanged until the key
        // file has taken the list.
        std::vector<const gchar*> values;
        for (const std::string& id : ids) values.push_back(id.c_str());
        g_key_file_set_string_list(file.get(), defaults_group.data(), key.c_str(), values.data(), values.size());
    }
    return save_key_file(file.get(), list);
}

void refresh_mime_cache(const AssociationFolders& folders) {
    if (!program_on_path("update-desktop-database")) return;
    const fs::path applications = folders.data_home / "applications";
    std::error_code error;
    // The folder may not exist, for instance when an entry for all users made our own needless.
    if (!fs::is_directory(applications, error)) return;
    (void)run_program({"update-desktop-database", applications.string()}, ProgramLookup::on_path);
}

}  // namespace

AssociationFolders AssociationFolders::from_environment() {
    AssociationFolders folders{.data_home = home_folder("XDG_DATA_HOME", ".local/share"),
                               .config_home = home_folder("XDG_CONFIG_HOME", ".config"),
                               .data_dirs = {}};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const std::string_view text = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share/:/usr/share/";
    std::size_t start = 0;
    // The loop runs once more when start equals the length, so the last folder and an empty text
    // both pass through it. "/a::b:" yields "/a", "", "b" and ""; only "/a" is absolute and kept.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(':', start), text.size());
        const fs::path folder(std::string(text.substr(start, end - start)));
        if (folder.is_absolute()) folders.data_dirs.push_back(folder);
        start = end + 1;
    }
    return folders;
}

bool registered_for_all_users(const AssociationFolders& folders, const fs::path& program) {
    return std::ranges::any_of(folders.data_dirs, [&](const fs::path& folder) {
        return entry_names(folder / "applications" / own_desktop_id, program);
    });
}

std::expected<void, std::string> set_torrent_associations(const AssociationFolders& folders, bool on,
                                                          const fs::path& program,
                                                          std::span<const std::uint8_t> icon_png) {
    if (program.empty()) return std::unexpected(std::string("the program's own path can't be read"));
    if (folders.data_home.empty() || folders.config_home.empty())
        return std::unexpected(std::string("no home folder to write the associations in"));
    if (on) {
        // An entry for all users counts only if it starts this very program; one for a copy
        // elsewhere still gets the user's own entry written.
        if (!registered_for_all_users(folders, program)) {
            if (auto written = write_own_entry(folders, program, icon_png); !written) return written;
        }
    } else if (entry_names(own_entry(folders), program)) {
        std::error_code error;
        fs::remove(own_entry(folders), error);
        // If the entry can't be removed, the defaults stay untouched and the caller hears why. An
        // entry already gone is no error, and a leftover icon is not reported.
        if (error) return std::unexpected(own_entry(folders).string() + ": " + error.message());
        fs::remove(own_icon(folders), error);
    }
    // The cache is made again even if the defaults failed, because the entry may have changed by
    // then; the caller still gets the outcome of the defaults.
    auto updated = update_defaults(folders, on);
    refresh_mime_cache(folders);
    return updated;
}

std::vector<std::string> other_torrent_handlers(const fs::path& program) {
    std::vector<std::string> names;
    // Without our own path we couldn't tell ourselves from the others, so nobody is named.
    if (program.empty()) return names;
    const win32::AssocQuery queries[] = {{.name = "magnet", .flags = win32::assocf_is_protocol},
                                         {.name = ".torrent", .flags = 0}};
    for (const win32::AssocQuery& query : queries) {
        const win32::AssociatedProgram found = win32::associated_program(query);
        if (!found.executable || i18n::trim_blanks(*found.executable).empty()) continue;
        const fs::path executable(*found.executable);
        if (executable == program || same_program(executable, program)) continue;
        // A blank display name falls back to the file name of the executable, so each program
        // found has something to show.
        std::string name = found.friendly_name && !i18n::trim_blanks(*found.friendly_name).empty()
                               ? *found.friendly_name
                               : executable.filename().string();
        // One program often holds both types; the spelling found first, for magnet links, is the
        // one kept.
        const bool listed = std::ranges::any_of(
            names, [&](const std::string& other) { return i18n::ascii_lower(other) == i18n::ascii_lower(name); });
        if (!listed) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace harvel::platform

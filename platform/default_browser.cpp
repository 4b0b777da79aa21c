// The MIME-apps lists searched in order (desktop-specific lists first in
// each folder), the desktop file found by its id, and the Exec line's
// quoting as desktop entries define it.

#include "platform/default_browser.h"

#include <cstdlib>
#include <fstream>

#include "i18n/text_pieces.h"

namespace harvel::platform {
namespace {

namespace fs = std::filesystem;

// An empty variable counts as unset, so callers test only for null and then take their fallback.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// A colon list of absolute folders; relative entries are ignored, as the
// base-directory rules ask.
std::vector<fs::path> folder_list(const char* value, std::string_view fallback) {
    std::vector<fs::path> folders;
    const std::string_view text = value != nullptr ? std::string_view(value) : fallback;
    std::size_t start = 0;
    // The bound is inclusive, so an empty text still gives one round; its empty piece is not
    // absolute and is dropped. With no colon left, find gives npos and min cuts it to the text's
    // end, after which start passes the size and the loop stops.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(':', start), text.size());
        const fs::path folder(std::string(text.substr(start, end - start)));
        if (folder.is_absolute()) folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

// A relative value is treated like an unset one, and the folder under HOME is used. Without HOME
// the path is empty, which from_environment must test before adding it to a list.
fs::path home_folder(const char* variable, std::string_view below_home) {
    if (const char* value = environment(variable); value != nullptr && fs::path(value).is_absolute())
        return value;
    const char* home = environment("HOME");
    return home != nullptr ? fs::path(home) / below_home : fs::path();
}

std::string trimmed(std::string_view text) {
    // Carriage return is among the trimmed characters, so a line ending in CR LF compares equal to
    // one ending in LF.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// A desktop id names a file below an applications folder, a '-' standing
// for a sub-folder ("kde-foo.desktop" may be kde/foo.desktop).
std::optional<fs::path> desktop_file(const XdgFolders& folders, const std::string& id) {
    for (const fs::path& folder : folders.applications) {
        // With an error_code, is_regular_file answers false for a missing or unreadable path
        // instead of throwing, and the search goes on to the next folder.
        std::error_code error;
        if (fs::is_regular_file(folder / id, error)) return folder / id;
        if (const auto dash = id.find('-'); dash != std::string::npos) {
            const fs::path nested = folder / id.substr(0, dash) / id.substr(dash + 1);
            if (fs::is_regular_file(nested, error)) return nested;
        }
    }
    return std::nullopt;
}

// The order is the precedence: default_handler stops at the first list that yields an installed
// program. With desktops "ubuntu" and "gnome", each folder gives ubuntu-mimeapps.list,
// gnome-mimeapps.list, then mimeapps.list.
std::vector<fs::path> list_files(const XdgFolders& folders) {
    std::vector<fs::path> files;
    for (const fs::path& folder : folders.lists) {
        for (const std::string& desktop : folders.desktops)
            files.push_back(folder / (desktop + "-mimeapps.list"));
        files.push_back(folder / "mimeapps.list");
    }
    return files;
}

}  // namespace

// Scans line by line and returns the first match for the key inside the group. A key with nothing
// after "=" gives an empty string, distinct from the nullopt of a missing file, group or key.
std::optional<std::string> entry_value(const std::filesystem::path& file, std::string_view group,
                                       std::string_view key) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    bool in_group = false;
    for (std::string line; std::getline(in, line);) {
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        if (text.front() == '[') {
            // Each header decides anew, so another group's header ends the search in this one, and
            // the same key under a different group is never taken.
            in_group = text == "[" + std::string(group) + "]";
            continue;
        }
        if (!in_group) continue;
        // Only the first "=" splits the line: "Exec=env A=1 prog" gives the value "env A=1 prog".
        const auto equals = text.find('=');
        if (equals == std::string::npos || trimmed(text.substr(0, equals)) != key) continue;
        return trimmed(text.substr(equals + 1));
    }
    return std::nullopt;
}

std::optional<DesktopHandler> default_handler(const XdgFolders& folders, std::string_view type) {
    for (const fs::path& list : list_files(folders)) {
        const auto value = entry_value(list, "Default Applications", type);
        // A list that lacks the type, or names only programs whose desktop files are not found,
        // does not end the search; the next list is tried.
        if (!value) continue;
        std::size_t start = 0;
        while (start < value->size()) {
            // For "a.desktop;b.desktop;" the pieces are the two ids, tried in that order; the last
            // ";" leaves start at the size, which ends the loop.
            const std::size_t end = std::min(value->find(';', start), value->size());
            const std::string id = trimmed(std::string_view(*value).substr(start, end - start));
            if (!id.empty()) {
                if (auto file = desktop_file(folders, id))
                    return DesktopHandler{.desktop_id = id, .file = *file};
            }
            start = end + 1;
        }
    }
    return std::nullopt;
}

XdgFolders XdgFolders::from_environment() {
    XdgFolders folders;
    const fs::path config_home = home_folder("XDG_CONFIG_HOME", ".config");
    const fs::path data_home = home_folder("XDG_DATA_HOME", ".local/share");
    if (!config_home.empty()) folders.lists.push_back(config_home);
    for (const fs::path& folder : folder_list(environment("XDG_CONFIG_DIRS"), "/etc/xdg"))
        folders.lists.push_back(folder);
    std::vector<fs::path> data = {};
    if (!data_home.empty()) data.push_back(data_home);
    for (const fs::path& folder :
         folder_list(environment("XDG_DATA_DIRS"), "/usr/local/share/:/usr/share/"))
        data.push_back(folder);
    // The data folders serve twice: their applications folders hold lists, ranked after the
    // configuration folders already added, and also the desktop files that ids are looked up in.
    for (const fs::path& folder : data) {
        folders.lists.push_back(folder / "applications");
        folders.applications.push_back(folder / "applications");
    }
    if (const char* desktops = environment("XDG_CURRENT_DESKTOP")) {
        // Lower-cased because these names become the prefix of list file names: "ubuntu:GNOME"
        // gives "ubuntu" and "gnome". Empty pieces are skipped below.
        const std::string text = i18n::ascii_lower(desktops);
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = std::min(text.find(':', start), text.size());
            if (end > start) folders.desktops.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    return folders;
}

// Splits in one pass, with in_word telling an empty argument from no argument: a bare "" in quotes
// yields an empty word, while extra spaces yield none. For "/opt/a b/x" in quotes followed by %u,
// the result is the single word /opt/a b/x.
std::optional<std::vector<std::string>> exec_words(std::string_view exec) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    for (std::size_t at = 0; at < exec.size(); ++at) {
        const char c = exec[at];
        if (c == '"') {
            // A quoted argument: \", \`, \$ and \\ stand for the character.
            in_word = true;
            for (++at;; ++at) {
                // A quote that never closes makes the whole line invalid, so no partial words are
                // returned.
                if (at >= exec.size()) return std::nullopt;
                if (exec[at] == '"') break;
                if (exec[at] == '\\' && at + 1 < exec.size() &&
                    std::string_view("\"`$\\").find(exec[at + 1]) != std::string_view::npos) {
                    ++at;
                }
                word += exec[at];
            }
        } else if (c == ' ' || c == '\t') {
            if (in_word) words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is built.
            word.clear();
            in_word = false;
        } else if (c == '%' && at + 1 < exec.size()) {
            // Field codes stand for what the desktop fills in; "%%" is '%'.
            ++at;
            if (exec[at] == '%') word += '%';
            // A field code alone does not begin a word, so "prog %u" gives one word; "%%" does
            // begin one. A "%" as the very last character is kept as it is by the branch below.
            in_word = in_word || exec[at] == '%';
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(std::move(word));
    return words;
}

std::optional<BrowserProgram> default_browser(const XdgFolders& folders) {
    auto handler = default_handler(folders, "x-scheme-handler/https");
    // The http handler is asked for only when no list leads to a found desktop file for https.
    if (!handler) handler = default_handler(folders, "x-scheme-handler/http");
    if (!handler) return std::nullopt;
    const auto exec = entry_value(handler->file, "Desktop Entry", "Exec");
    if (!exec) return std::nullopt;
    const auto words = exec_words(*exec);
    if (!words || words->empty()) return std::nullopt;
    // Only the first word is kept; the other arguments of the Exec line are dropped.
    return BrowserProgram{.program = words->front(), .desktop_id = handler->desktop_id};
}

}  // namespace harvel::platform

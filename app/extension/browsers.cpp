/*
 * Finds the installed browsers by reading desktop files, and folds the browsers' native-messaging
 * manifests into one registration state. For the browser list, each applications folder is walked
 * in the given order, its entries are filtered, and the program from Exec is resolved and named.
 * For the registration, each host folder yields the state of one manifest or none, and the first
 * broken one decides the result. Nothing is cached, so every call reads the disk again.
 */
#include "app/extension/browsers.h"

#include <glib.h>

#include <algorithm>
#include <optional>
#include <set>

#include "ipc/browsers/browser_programs.h"
#include "ipc/browsers/host_manifest.h"
#include "platform/programs/child_program.h"

namespace harvel::app::extension {
namespace {

namespace fs = std::filesystem;

constexpr const char* entry_group = "Desktop Entry";

// Owns the GLib key file and frees it on scope exit, which covers each early continue in
// installed_browsers. Copying is deleted because two owners would free the same pointer; that in
// turn makes the defaulted constructor necessary.
struct KeyFile {
    GKeyFile* file = g_key_file_new();
    KeyFile() = default;
    KeyFile(const KeyFile&) = delete;
    KeyFile& operator=(const KeyFile&) = delete;
    ~KeyFile() { g_key_file_free(file); }
};

// GLib returns a newly allocated string that the caller must release with g_free, hence the copy
// into std::string. A null result, as for an absent key, becomes nullopt, which differs from a key
// that is present but empty.
std::optional<std::string> text_value(GKeyFile* file, const char* key, bool localised) {
    gchar* value = localised ? g_key_file_get_locale_string(file, entry_group, key, nullptr, nullptr)
                             : g_key_file_get_string(file, entry_group, key, nullptr);
    if (value == nullptr) return std::nullopt;
    std::string text(value);
    g_free(value);
    return text;
}

bool opens_web_links(GKeyFile* file) {
    gsize count = 0;
    gchar** types = g_key_file_get_string_list(file, entry_group, "MimeType", &count, nullptr);
    if (types == nullptr) return false;
    bool found = false;
    for (gsize i = 0; i < count; ++i) {
        // The view points into the GLib array, so it must not be used after g_strfreev.
        const std::string_view type(types[i]);
        found = found || type == "x-scheme-handler/https" || type == "x-scheme-handler/http";
    }
    g_strfreev(types);
    return found;
}

std::optional<fs::path> entry_program(GKeyFile* file) {
    const auto exec = text_value(file, "Exec", false);
    if (!exec) return std::nullopt;
    const auto words = platform::exec_words(*exec);
    if (!words || words->empty()) return std::nullopt;
    // Only the first word names the program; the arguments after it are ignored. An absolute path
    // is returned as it stands, and anything else is looked up on PATH.
    const fs::path word(words->front());
    if (word.is_absolute()) return word;
    return platform::program_on_path(words->front());
}

// The desktop ids below one applications folder with their files; a
// sub-folder's '/' becomes '-' in the id.
std::vector<std::pair<std::string, fs::path>> desktop_files_in(const fs::path& folder) {
    std::vector<std::pair<std::string, fs::path>> files;
    std::error_code error;
    // A folder that can't be opened sets the error, so the loop doesn't run and the list comes
    // back empty.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().extension() != ".desktop" || !it->is_regular_file(error)) continue;
        // Relative to the applications folder, so "kde/web.desktop" gets the id "kde-web.desktop".
        std::string id = it->path().lexically_relative(folder).string();
        std::ranges::replace(id, '/', '-');
        files.emplace_back(std::move(id), it->path());
    }
    // Directory iteration has no guaranteed order; sorting keeps the browser list the same from
    // run to run.
    std::ranges::sort(files);
    return files;
}

std::optional<ipc::HostStatus> manifest_state(const fs::path& folder) {
    if (folder.empty()) return std::nullopt;
    const fs::path file = ipc::host_manifest_file(folder);
    std::error_code error;
    // symlink_status doesn't follow links, so a dangling link still counts as a manifest and is
    // judged by its status instead of passing for no registration.
    if (!fs::exists(fs::symlink_status(file, error))) return std::nullopt;
    return ipc::host_manifest_status(file);
}

// The user's registration when there is one, else the computer's.
std::optional<ipc::HostStatus> effective_state(const ipc::HostFolder& folder) {
    // Any user manifest wins, even a broken one; the computer's is read only when the user has
    // none.
    if (auto user = manifest_state(folder.folder)) return user;
    return manifest_state(folder.machine_folder);
}

}  // namespace

std::vector<platform::BrowserEntry> installed_browsers(const platform::XdgFolders& folders) {
    std::vector<platform::BrowserEntry> browsers;
    // Ids are recorded before their file is read or filtered, so a Hidden entry in an earlier
    // folder also suppresses the entry with the same id in a later one.
    std::set<std::string> seen;
    for (const fs::path& folder : folders.applications) {
        for (const auto& [id, path] : desktop_files_in(folder)) {
            // The first folder that holds an id hides it in the later ones.
            if (!seen.insert(id).second) continue;
            KeyFile file;
            if (!g_key_file_load_from_file(file.file, path.c_str(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr)) continue;
            // GLib answers false for a missing key, so an entry without Hidden or NoDisplay
            // passes.
            if (g_key_file_get_boolean(file.file, entry_group, "Hidden", nullptr) ||
                g_key_file_get_boolean(file.file, entry_group, "NoDisplay", nullptr) || !opens_web_links(file.file)) {
                continue;
            }
            const auto program = entry_program(file.file);
            if (!program) continue;
            auto name = ipc::browser_name_for_program(program->string());
            if (!name) name = text_value(file.file, "Name", true);
            if (!name || name->empty()) continue;
            platform::add_browser(browsers, std::move(*name), *program);
        }
    }
    return browsers;
}

HostRegistration host_registration_status(const std::vector<ipc::HostFolder>& folders) {
    bool registered = false;
    for (const ipc::HostFolder& folder : folders) {
        const auto state = effective_state(folder);
        if (!state) continue;
        switch (state->health) {
        case ipc::HostHealth::Ok:
            // A working registration doesn't end the search, because a broken one may follow: Ok
            // then MissingProgram gives HostMissing, not Registered.
            registered = true;
            break;
        case ipc::HostHealth::BadManifest:
            return registration::CopyGone{state->path};
        case ipc::HostHealth::MissingProgram:
            return registration::HostMissing{state->path};
        }
    }
    if (registered) return registration::Registered{};
    return registration::NotRegistered{};
}

HostRegistration host_registration_status() { return host_registration_status(ipc::host_folders(ipc::RegistryRoot::User)); }

bool holds_registration(const std::vector<ipc::HostFolder>& folders) {
    return std::ranges::any_of(folders, [](const ipc::HostFolder& folder) { return effective_state(folder).has_value(); });
}

}  // namespace harvel::app::extension

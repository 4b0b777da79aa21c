/*
 * Wraps GLib's key files and the two path questions the entry code asks, turning GLib's manually
 * freed results into owned C++ values. Loading and saving work on a whole file, while the Exec
 * helpers deal with a second layer of quoting that lies inside the key file's own escaping.
 */
#include "platform/desktop/desktop_entry_file.h"

#include <glib.h>
#include <stdlib.h>

#include "i18n/atomic_save.h"
#include "platform/default_browser.h"

namespace harvel::platform::desktop_files {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> real_path(const fs::path& path) {
    // With a null buffer realpath allocates the result itself, so it must go back through free
    // once copied; it fails for a path that doesn't exist.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string text(resolved);
    ::free(resolved);
    return text;
}

}  // namespace

void KeyFileFree::operator()(GKeyFile* file) const { g_key_file_free(file); }

KeyFile new_key_file() { return KeyFile(g_key_file_new()); }

std::optional<KeyFile> load_key_file(const fs::path& path) {
    KeyFile file = new_key_file();
    GError* error = nullptr;
    // Comments and translated keys stay in the loaded file, so saving it again doesn't lose them.
    const auto flags = static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);
    if (!g_key_file_load_from_file(file.get(), path.c_str(), flags, &error)) {
        g_clear_error(&error);
        return std::nullopt;
    }
    return file;
}

std::expected<void, std::string> save_key_file(GKeyFile* file, const fs::path& path) {
    gsize length = 0;
    gchar* data = g_key_file_to_data(file, &length, nullptr);
    const std::string text(data != nullptr ? data : "", length);
    g_free(data);
    std::error_code error;
    // Folders that already exist are no error; only a real failure stops the save before the file
    // is touched.
    fs::create_directories(path.parent_path(), error);
    if (error) return std::unexpected(path.parent_path().string() + ": " + error.message());
    if (auto saved = i18n::atomic_write(path, text); !saved) return std::unexpected(path.string() + ": " + saved.error().text);
    return {};
}

std::optional<std::string> string_value(GKeyFile* file, std::string_view group, std::string_view key) {
    gchar* value = g_key_file_get_string(file, std::string(group).c_str(), std::string(key).c_str(), nullptr);
    if (value == nullptr) return std::nullopt;
    std::string text(value);
    g_free(value);
    return text;
}

// For example /opt/a$b becomes "/opt/a\$b" with its quotes; storing it with g_key_file_set_string
// then doubles the backslash on disk, and string_value undoes that.
std::string exec_quoted(std::string_view word) {
    std::string quoted = "\"";
    for (const char c : word) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::optional<std::vector<std::string>> exec_line_words(GKeyFile* file) {
    const auto exec = string_value(file, entry_group, "Exec");
    if (!exec) return std::nullopt;
    // The key file's escapes are already undone at this point, so exec_words sees just the Exec
    // quoting.
    return exec_words(*exec);
}

bool same_program(const fs::path& one, const fs::path& other) {
    const auto a = real_path(one);
    const auto b = real_path(other);
    return a && b && *a == *b;
}

fs::path own_program() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program;
}

}  // namespace harvel::platform::desktop_files

#pragma once
// What the autostart entry and the association files share: desktop-entry
// files read and written through GLib's key files (their escapes undone
// and made), saved atomically as 0644 with their folders made, an Exec
// word quoted as desktop entries quote it, and whether an Exec line's
// program is this very program.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GKeyFile GKeyFile;

namespace harvel::platform::desktop_files {

inline constexpr std::string_view entry_group = "Desktop Entry";

struct KeyFileFree {
    void operator()(GKeyFile* file) const;
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;

KeyFile new_key_file();
// Nothing when the file is missing or does not parse.
std::optional<KeyFile> load_key_file(const std::filesystem::path& file);
std::expected<void, std::string> save_key_file(GKeyFile* file, const std::filesystem::path& path);

// A string value with its escapes undone; nothing when absent.
std::optional<std::string> string_value(GKeyFile* file, std::string_view group, std::string_view key);

// The word in double quotes, with '"', '`', '$' and '\' escaped.
std::string exec_quoted(std::string_view word);

// The words of the file's Exec line; nothing without one.
std::optional<std::vector<std::string>> exec_line_words(GKeyFile* file);

// Both name the same file once links are resolved; false when either is
// missing.
bool same_program(const std::filesystem::path& one, const std::filesystem::path& other);

// The target of /proc/self/exe; empty when it cannot be read.
std::filesystem::path own_program();

}  // namespace harvel::platform::desktop_files

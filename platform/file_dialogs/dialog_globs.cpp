#include "platform/file_dialogs/dialog_globs.h"

namespace harvel::platform {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string extension_glob(std::string_view extension) {
    if (extension == "*") return "*";
    std::string glob = "*.";
    for (const char c : extension) {
        if (ascii_letter(c)) {
            const char lower = static_cast<char>(c | 0x20);
            glob += '[';
            glob += lower;
            glob += static_cast<char>(lower & ~0x20);
            glob += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']') {
            // Taken as the character itself, never as a pattern.
            glob += '[';
            glob += c;
            glob += ']';
        } else {
            glob += c;
        }
    }
    return glob;
}

std::optional<std::filesystem::path> file_uri_path(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (!uri.starts_with(scheme)) return std::nullopt;
    uri.remove_prefix(scheme.size());
    // Only this computer: an empty host or "localhost".
    if (uri.starts_with("localhost/")) uri.remove_prefix(std::string_view("localhost").size());
    if (!uri.starts_with('/')) return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '?' || uri[i] == '#') return std::nullopt;
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        if (i + 2 >= uri.size()) return std::nullopt;
        const int high = hex_value(uri[i + 1]);
        const int low = hex_value(uri[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const char decoded = static_cast<char>(high * 16 + low);
        if (decoded == '\0') return std::nullopt;
        path += decoded;
        i += 2;
    }
    return std::filesystem::path(path);
}

}  // namespace harvel::platform

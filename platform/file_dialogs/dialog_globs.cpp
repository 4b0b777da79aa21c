#include "platform/file_dialogs/dialog_globs.h"

#include "i18n/percent_escapes.h"

namespace harvel::platform {

namespace {

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string extension_glob(std::string_view extension) {
    if (extension == "*") return "*";
    std::string glob = "*.";
    for (const char c : extension) {
        if (ascii_letter(c)) {
            // Bit 0x20 is the only difference between the cases of an ASCII letter: 'T' (0x54)
            // gives 't' (0x74) and back. Other characters would be altered by it, hence the test
            // before.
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
    // Tested before decoding, so an escaped %3F or %23 in a file name still passes.
    if (uri.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    auto path = i18n::percent_decode_strict(uri);
    // A decoded %00 would cut the path short wherever it is used as a C string.
    if (!path || path->find('\0') != std::string::npos) return std::nullopt;
    return std::filesystem::path(*path);
}

}  // namespace harvel::platform

/*
 * Reduces a file name to a small comparable key and turns such a key into text, working on bytes
 * alone without touching the disk.
 */
#include "platform/desktop/file_icon_key.h"

namespace harvel::platform {

FileIconKey file_icon_key(std::string_view file_name) {
    const std::size_t slash = file_name.find_last_of("/\\");
    const std::string_view last = slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    // Rejects "README", ".bashrc" and "name."; "archive.tar.gz" passes and keeps "gz".
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == last.size()) return {};
    const std::string_view extension = last.substr(dot + 1);
    if (extension.size() > longest_icon_extension) return {};
    std::string lower(extension);
    // Changes only ASCII letters, whatever the locale, so "A.PNG" and "a.png" share one key and
    // UTF-8 bytes stay intact.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return {FileIconKey::Kind::file, std::move(lower)};
}

std::string key_text(const FileIconKey& key) {
    switch (key.kind) {
        case FileIconKey::Kind::folder: return "folder";
        case FileIconKey::Kind::folder_open: return "folder-open";
        case FileIconKey::Kind::file: break;
    }
    return key.extension ? "file." + *key.extension : "file";
}

}  // namespace harvel::platform

#pragma once
// What a file-type icon is asked for: a folder, an open folder, or a file
// with the extension of its name (or none). Lists key their icons by it,
// the desktop's icon theme is asked by it, and the built-in set maps it to
// a picture.

#include <optional>
#include <string>
#include <string_view>

namespace harvel::platform {

struct FileIconKey {
    enum class Kind : unsigned char { folder, folder_open, file };
    Kind kind = Kind::file;
    std::optional<std::string> extension;  // ASCII lower case; files only

    bool operator==(const FileIconKey&) const = default;
    auto operator<=>(const FileIconKey&) const = default;
};

// The longest extension a key keeps; a longer one is no extension.
inline constexpr std::size_t longest_icon_extension = 16;

// The key of a file name: its last path component ("/" or "\"), the text
// after its last dot when the dot is not the first character, something
// follows it and it is at most 16 bytes; else a file without extension.
FileIconKey file_icon_key(std::string_view file_name);

// "folder", "folder-open", "file" or "file." and the extension: the key
// as a name part (texture names, log lines).
std::string key_text(const FileIconKey& key);

}  // namespace harvel::platform

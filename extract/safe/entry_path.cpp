/*
 * Turns names from an archive into relative paths made of plain components, and finds names for
 * entries whose own is taken. The checks on names work on text alone, while the link test and the
 * search for a free name ask the file system through lstat, which does not follow a link in the
 * last component.
 */
#include "extract/safe/entry_path.h"

#include <sys/stat.h>

#include <climits>

#include "engine/naming/sanitize.h"

namespace harvel::extract {
namespace fs = std::filesystem;

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_plain_component(const fs::path& piece) {
    const std::string& text = piece.native();
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string::npos &&
           text.find('\0') == std::string::npos;
}

}  // namespace

std::expected<fs::path, std::string_view> safe_entry_path(std::string_view name, std::uint64_t max_depth) {
    if (!name.empty() && is_separator(name.front())) return std::unexpected(reason::absolute_path);
    fs::path result;
    std::uint64_t depth = 0;
    std::size_t start = 0;
    // The bound is <= so that the last piece is handled like the others; empty pieces, as in
    // "a//b/", are skipped and add no depth.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !is_separator(name[end])) ++end;
        const std::string_view piece = name.substr(start, end - start);
        start = end + 1;
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") return std::unexpected(reason::goes_outside);
        if (piece.find(':') != std::string_view::npos) return std::unexpected(reason::drive_or_stream);
        result /= engine::sanitize_file_name(piece);
        // The file's own name counts too: "a/b/c" has depth 3 and is refused when max_depth is 2.
        if (++depth > max_depth) return std::unexpected(reason::too_deep);
    }
    if (depth == 0) return std::unexpected(reason::empty_name);
    // Tests what sanitizing gave back, not the archive's text: an empty or absolute piece would
    // show up here as a component that is not plain.
    for (const auto& component : result) {
        if (!is_plain_component(component)) return std::unexpected(reason::not_plain);
    }
    return result;
}

bool goes_through_link(const fs::path& root, const fs::path& path) {
    const fs::path relative = path.lexically_normal().lexically_relative(root.lexically_normal());
    // A sibling such as "/out2" against "/out" gives "../out2", so it counts as outside.
    if (relative.empty() || *relative.begin() == "..") return true;
    struct stat parent {};
    if (::lstat(root.c_str(), &parent) != 0) return false;
    fs::path prefix = root;
    for (const auto& component : relative) {
        if (component == ".") continue;
        prefix /= component;
        struct stat own {};
        // Nothing can exist below a missing prefix, so the walk ends here.
        if (::lstat(prefix.c_str(), &own) != 0) return false;
        if (S_ISLNK(own.st_mode) || own.st_dev != parent.st_dev) return true;
        parent = own;
    }
    return false;
}

std::string numbered_name(std::string_view name, std::uint64_t n) {
    const auto dot = name.rfind('.');
    std::size_t cut = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
    const std::string number = " (" + std::to_string(n) + ")";
    // A name the file system only just takes is shortened before its
    // number, never made too long: the stem first, the whole name when the
    // ending alone leaves no room.
    if (number.size() + (name.size() - cut) >= NAME_MAX) cut = name.size();
    std::size_t keep = cut;
    if (keep + number.size() + (name.size() - cut) > NAME_MAX) {
        // With n = 1, a 255-byte name ending in ".txt" has cut 251 and keeps 255 - 4 - 4 = 247
        // bytes of its stem, or fewer when byte 247 continues a UTF-8 character.
        keep = NAME_MAX - number.size() - (name.size() - cut);
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;  // not inside a character
    }
    return std::string(name.substr(0, keep)) + number + std::string(name.substr(cut));
}

fs::path free_name(const fs::path& path) {
    const std::string name = path.filename().string();
    const fs::path folder = path.parent_path();
    for (std::uint64_t n = 1;; ++n) {
        fs::path candidate = folder / numbered_name(name, n);
        struct stat ignored {};
        // A dangling link still counts as taken, since lstat sees the link itself.
        if (::lstat(candidate.c_str(), &ignored) != 0) return candidate;
    }
}

}  // namespace harvel::extract

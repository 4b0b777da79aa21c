/*
 * Checks names in layers. `check_torrent_name` judges one component and returns a bare reason;
 * `check_file_list` runs it over the components of each file, adds the clashes between files and
 * wraps the reason with the path. `check_name_chars` and `check_relative_path` turn their text
 * into a list of one file and pass it there, so a rule added to the component check reaches them
 * as well. Nothing is kept between calls.
 */
#include "torrent/names/name_check.h"

#include <algorithm>
#include <unordered_set>

#include "engine/naming/unicode_text.h"

namespace harvel::torrent {
namespace {

bool is_windows_refused(char32_t c) {
    return c == U':' || c == U'<' || c == U'>' || c == U'"' || c == U'|' || c == U'?' || c == U'*';
}

bool is_separator_or_control(char32_t c) { return c == U'/' || c == U'\\' || engine::is_control_char(c); }

template <typename Test>
bool any_char(std::string_view text, Test test) {
    for (std::size_t at = 0; at < text.size();) {
        const engine::Utf8Char c = engine::utf8_char_at(text, at);
        if (test(c.value)) return true;
        at += c.size;
    }
    return false;
}

std::vector<char32_t> chars_of(std::string_view text) {
    std::vector<char32_t> chars;
    for (std::size_t at = 0; at < text.size();) {
        const engine::Utf8Char c = engine::utf8_char_at(text, at);
        chars.push_back(c.value);
        at += c.size;
    }
    return chars;
}

bool is_device_name(std::string_view name) {
    // Only the part before the first dot counts, without its trailing white space: "nul.tar.gz"
    // gives "nul" and "com1 .txt" gives "com1", both refused after upper-casing.
    std::vector<char32_t> stem = chars_of(name.substr(0, name.find('.')));
    while (!stem.empty() && engine::is_white_space(stem.back())) stem.pop_back();
    for (char32_t& c : stem)
        if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
    const std::u32string_view text(stem.data(), stem.size());
    if (text == U"CON" || text == U"PRN" || text == U"AUX" || text == U"NUL" || text == U"CONIN$" ||
        text == U"CONOUT$") {
        return true;
    }
    // Counted in characters: "COM¹" is four here but five bytes in UTF-8, which is why the stem
    // was decoded. "COM10" has five and passes.
    if (text.size() != 4 || !(text.starts_with(U"COM") || text.starts_with(U"LPT"))) return false;
    const char32_t last = text[3];
    return (last >= U'0' && last <= U'9') || last == U'\u00B9' || last == U'\u00B2' || last == U'\u00B3';
}

bool ends_with_dot_or_space(std::string_view name) { return !name.empty() && (name.back() == '.' || name.back() == ' '); }

std::string joined(const FileNames& names, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) path += '/';
        path += names[i];
    }
    return path;
}

// With `keep_empty`, "a//b/" gives "a", "", "b" and ""; without it, just "a" and "b".
std::vector<std::string_view> split_separators(std::string_view text, bool keep_empty) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find_first_of("/\\", start);
        const std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (keep_empty || !piece.empty()) pieces.push_back(piece);
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

}  // namespace

std::optional<std::string_view> check_torrent_name(std::string_view name) {
    // The order picks the reason: "a/b?" is reported for its separator, and "CON." for its
    // trailing dot.
    if (name.empty() || name == "." || name == "..") return reasons::empty_or_dots;
    if (any_char(name, is_separator_or_control)) return reasons::separator_or_control;
    if (any_char(name, is_windows_refused)) return reasons::windows_char;
    if (ends_with_dot_or_space(name)) return reasons::trailing_dot_or_space;
    if (is_device_name(name)) return reasons::device_name;
    return std::nullopt;
}

std::optional<TorrentError> check_file_list(std::span<const FileNames> files) {
    std::unordered_set<std::string> seen_files;
    std::unordered_set<std::string> seen_folders;
    for (const FileNames& names : files) {
        if (names.empty()) return unsafe_name({}, reasons::no_name);
        std::string path = joined(names, names.size());
        // This must pass before any key is made: {"a/b"} and {"a", "b"} join to the same text, but
        // the first is refused here for its separator, so the keys below are unambiguous.
        for (const std::string& name : names)
            if (const auto reason = check_torrent_name(name)) return unsafe_name(std::move(path), *reason);
        // The folders around the file are looked up among the earlier files: for "A/B/c.txt" these
        // are "a" and "a/b". An earlier file "a" clashes here; the opposite order, a file named
        // like an earlier folder, is caught by the `seen_folders` test below.
        for (std::size_t depth = 1; depth < names.size(); ++depth) {
            std::string folder = engine::unicode_lower(joined(names, depth));
            if (seen_files.contains(folder)) return unsafe_name(std::move(path), reasons::file_and_folder);
            seen_folders.insert(std::move(folder));
        }
        std::string key = engine::unicode_lower(path);
        if (seen_folders.contains(key)) return unsafe_name(std::move(path), reasons::file_and_folder);
        if (!seen_files.insert(std::move(key)).second) return unsafe_name(std::move(path), reasons::case_clash);
    }
    return std::nullopt;
}

std::optional<TorrentError> check_name_chars(std::string_view name, bool windows_first) {
    if (windows_first) {
        if (any_char(name, is_windows_refused)) return unsafe_name(std::string(name), reasons::windows_char);
        if (ends_with_dot_or_space(name)) return unsafe_name(std::string(name), reasons::trailing_dot_or_space);
    }
    const FileNames one{std::string(name)};
    return check_file_list(std::span(&one, 1));
}

std::optional<TorrentError> check_relative_path(std::string_view path) {
    const std::string text = engine::utf8_lossy(path);
    const std::string_view first = std::string_view(text).substr(0, text.find_first_of("/\\"));
    const auto pieces = split_separators(text, false);
    const bool drive = first.size() >= 2 && first[1] == ':';
    const bool rooted = !text.empty() && (text.front() == '/' || text.front() == '\\');
    const bool dotted = std::ranges::find(pieces, std::string_view("..")) != pieces.end() ||
                        (!pieces.empty() && pieces.front() == ".");
    // Tested before the list check, so that "C:\x" is reported with this reason and not with
    // `windows_char`.
    if (drive || rooted || dotted) return unsafe_name(text, reasons::empty_or_dots);
    FileNames names;
    // Empty pieces are kept this time, so "a//b", "a/" and an empty text are refused for their
    // empty name.
    for (std::string_view piece : split_separators(text, true)) names.emplace_back(piece);
    auto refusal = check_file_list(std::span(&names, 1));
    // The list check joined the pieces with '/'; this puts the text back with its own separators.
    if (refusal) refusal->text = text;
    return refusal;
}

// Works by character, so one refused character becomes one '_' and the rest is copied byte for
// byte: "a:b/c" gives "a_b_c". Device names and trailing dots come through as they are.
std::string replace_unsafe_chars(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const engine::Utf8Char c = engine::utf8_char_at(name, at);
        if (is_windows_refused(c.value) || is_separator_or_control(c.value)) {
            out += '_';
        } else {
            out.append(name.substr(at, c.size));
        }
        at += c.size;
    }
    return out;
}

}  // namespace harvel::torrent

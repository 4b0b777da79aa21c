// What makes a name tell nothing (a script's name, a long opaque token), and
// a page title cleaned into a name of at most 150 characters.

#include "engine/naming/name_parts.h"

#include <algorithm>
#include <array>

#include "engine/naming/unicode_text.h"

namespace harvel::engine {
namespace {

constexpr std::array<std::string_view, 18> script_extensions{
    "php", "php3", "php4", "php5", "phtml", "asp", "aspx", "ashx", "axd",
    "jsp", "jspx", "do",   "action", "cgi", "pl",  "cfm",  "py",   "rb"};

constexpr std::array<std::string_view, 5> html_extensions{"htm", "html", "xhtml", "shtml",
                                                          "dhtml"};

// Long enough that no real file stem looks like it.
constexpr std::size_t token_min_length = 24;
// Slugs ("my-holiday-video-from-last-summer") are readable words.
constexpr std::size_t token_max_separators = 3;
// Titles leave room in the name budget for numbering and an extension.
constexpr std::size_t title_max_chars = 150;


bool is_opaque_token(std::string_view stem) {
    if (stem.size() < token_min_length) return false;
    std::size_t separators = 0;
    for (const char c : stem) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9');
        if (c == '-' || c == '_') ++separators;
        else if (!alphanumeric && c != '=') return false;
    }
    return separators < token_max_separators;
}

bool is_forbidden_in_title(char32_t c) {
    return is_control_char(c) || std::u32string_view(U"<>:\"/\\|?*").find(c) !=
                                     std::u32string_view::npos;
}

}  // namespace

std::optional<std::pair<std::string_view, std::string_view>> name_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
    const std::string_view extension = name.substr(dot + 1);
    if (has_white_space(extension)) return std::nullopt;
    return std::pair{name.substr(0, dot), extension};
}

std::pair<std::string_view, std::string_view> split_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

bool is_script_name(std::string_view name) {
    const auto parts = name_extension(name);
    if (!parts) return true;
    return std::ranges::find(script_extensions, ascii_lower(parts->second)) !=
           script_extensions.end();
}

bool needs_type_extension(std::string_view name) {
    if (is_script_name(name)) return true;
    return std::ranges::find(html_extensions, ascii_lower(name_extension(name)->second)) !=
           html_extensions.end();
}

bool is_uninformative_name(std::string_view name) {
    if (is_script_name(name)) return true;
    return is_opaque_token(name_extension(name)->first);
}

std::string name_from_title(std::string_view title) {
    std::string cleaned;
    bool pending_space = false;
    std::size_t chars = 0;
    for (std::size_t pos = 0; pos < title.size();) {
        const Utf8Char c = utf8_char_at(title, pos);
        pos += c.size;
        if (is_format_char(c.value)) continue;
        if (is_white_space(c.value) || is_forbidden_in_title(c.value)) {
            pending_space = !cleaned.empty();
            continue;
        }
        if (pending_space) {
            if (chars == title_max_chars) break;
            cleaned += ' ';
            ++chars;
            pending_space = false;
        }
        if (chars == title_max_chars) break;
        append_utf8(cleaned, c.value);
        ++chars;
    }
    return std::string(trim_end_dots_spaces(cleaned));
}

}  // namespace harvel::engine

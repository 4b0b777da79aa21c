// The lists compared as sets of upper-case words, and the extension tests.

#include "ipc/file_type_lists.h"

#include <algorithm>
#include <set>

#include "i18n/text_pieces.h"

namespace harvel::ipc {

namespace {

using WordSet = std::set<std::string>;

// Shifts only the bytes a to z, whatever the locale, so the bytes of a non-ASCII letter in UTF-8
// pass through unchanged.
std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return upper;
}

WordSet word_set(std::string_view text) {
    WordSet words;
    for (std::string_view word : i18n::unicode_words(text)) words.insert(ascii_upper(word));
    return words;
}

// The former lists become sets once, on the first call. Order, repeats and letter case don't
// count, but a single word added or removed makes the stored list the user's own.
bool is_former_default(std::string_view stored) {
    static const std::array<WordSet, older_auto_types.size()> formers = [] {
        std::array<WordSet, older_auto_types.size()> sets;
        std::ranges::transform(older_auto_types, sets.begin(), word_set);
        return sets;
    }();
    return std::ranges::find(formers, word_set(stored)) != formers.end();
}

}  // namespace

std::optional<std::string> upgrade_default_types(std::string_view stored, std::string_view current_default) {
    if (!is_former_default(stored)) return std::nullopt;
    return std::string(current_default);
}

std::optional<std::string> upgraded_auto_types(std::string_view stored) {
    return upgrade_default_types(stored, default_auto_types);
}

bool type_in_list(std::string_view list, std::string_view file_name) {
    const auto dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return false;
    // "a.tar.gz" gives "GZ". A name ending in "." gives an empty extension, which a lone "*" still
    // matches.
    const std::string extension = ascii_upper(file_name.substr(dot + 1));
    return std::ranges::any_of(i18n::unicode_words(list), [&](std::string_view word) {
        const std::string entry = ascii_upper(word);
        // "R0*" leaves the prefix "R0", so "R01" and "R0" itself both match; a lone "*" leaves an
        // empty prefix, which every extension begins with.
        if (entry.ends_with('*')) return extension.starts_with(std::string_view(entry).substr(0, entry.size() - 1));
        return extension == entry;
    });
}

bool clipboard_takes_type(std::string_view user_list, std::string_view file_name) {
    // "x.docx" stops here even if the user lists DOCX; a type the default list lacks goes on to
    // the user's list.
    if (type_in_list(default_auto_types, file_name) && !type_in_list(classic_auto_types, file_name)) return false;
    std::string kept;
    for (std::string_view word : i18n::unicode_words(user_list)) {
        if (word == "*") continue;
        // The blank keeps neighbouring words apart when type_in_list splits the text again.
        kept.append(word).push_back(' ');
    }
    return type_in_list(kept, file_name);
}

}  // namespace harvel::ipc

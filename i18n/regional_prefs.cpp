// Reading a POSIX locale name or a language tag: script and region, @latin
// and @cyrillic, and the numbering system and region its keywords ask for.

#include "i18n/regional_prefs.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "i18n/text_pieces.h"

namespace harvel::i18n {

namespace {

// Locale names are short; anything longer is cut rather than trusted.
constexpr std::int32_t kept_tag_chars = 64;

struct Keyword {
    std::string key;
    std::string value;
};

// Counts code points, not bytes, so the cut never splits a multi-byte character. An ill-formed
// sequence counts as one character and still moves the offset on.
std::string_view first_chars(std::string_view text, std::int32_t count) {
    // U8_NEXT works with 32-bit offsets, so the length is clamped before the narrowing cast.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    std::int32_t at = 0;
    for (std::int32_t chars = 0; at < length && chars < count; ++chars) {
        UChar32 ignored;
        U8_NEXT(text.data(), at, length, ignored);
    }
    return text.substr(0, static_cast<std::size_t>(at));
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

// True for empty text as well; the caller checks the length first.
bool is_alnum_ascii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) {
        const std::string_view one(&c, 1);
        return is_ascii_letters(one) || is_ascii_digits(one);
    });
}

// The pieces in canonical case: language and numbers lower, script capitalised, region upper. An
// empty field means the tag did not give it, and canonical_name leaves it out.
struct ParsedTag {
    std::string language{};
    std::string script{};
    std::string region{};
    std::string numbers{};
};

// The pieces after the language: script and region, then the keywords of a
// "u" extension.
void read_subtags(const std::vector<std::string_view>& pieces, ParsedTag& tag,
                  std::vector<Keyword>& keywords) {
    // Once a region is found, later pieces can no longer set script or region, but the loop runs
    // on because a "u" extension may still follow.
    bool region_found = false;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const std::string_view piece = pieces[i];
        if (piece.size() == 1) {
            // A single character starts an extension. Any other than "u" ends the reading, so its
            // contents are never mistaken for a script or region.
            if (piece != "u" && piece != "U") return;
            bool wants_value = false;
            for (std::size_t k = i + 1; k < pieces.size(); ++k) {
                const std::string_view part = pieces[k];
                if (part.size() == 1) return;
                // Two characters make a key, and only the first longer piece after it is kept as
                // its value. A key without one keeps an empty value, which apply_keywords turns
                // down by its length.
                if (part.size() == 2) {
                    keywords.push_back({std::string(part), {}});
                    wants_value = true;
                } else if (wants_value) {
                    keywords.back().value = std::string(part);
                    wants_value = false;
                }
            }
            return;
        }
        if (region_found) continue;
        if (piece.size() == 4 && is_ascii_letters(piece) && tag.script.empty()) {
            tag.script = ascii_lower(piece);
            // The piece is all letters and already lowered, so this arithmetic always lands on a
            // capital: "LATN" becomes "Latn".
            tag.script[0] = static_cast<char>(tag.script[0] - 'a' + 'A');
        } else if ((piece.size() == 2 && is_ascii_letters(piece)) ||
                   (piece.size() == 3 && is_ascii_digits(piece))) {
            tag.region = upper(piece);
            region_found = true;
        }
    }
}

// Reads what follows the "@", split at ";". It runs after read_subtags, so a script named here
// replaces the tag's own: sr_RS@latin becomes sr-Latn-RS.
void read_modifiers(std::string_view modifiers, ParsedTag& tag, std::vector<Keyword>& keywords) {
    if (modifiers.empty()) return;
    for (const std::string_view modifier : split_at(modifiers, ";")) {
        if (const auto eq = modifier.find('='); eq != std::string_view::npos) {
            keywords.push_back({std::string(trim_blanks(modifier.substr(0, eq))),
                                std::string(trim_blanks(modifier.substr(eq + 1)))});
        } else if (equals_ignoring_ascii_case(modifier, "latin")) {
            tag.script = "Latn";
        } else if (equals_ignoring_ascii_case(modifier, "cyrillic")) {
            tag.script = "Cyrl";
        }
    }
}

// Keywords apply in list order and the last valid one wins. Those after "@" are appended last, so
// ar-EG-u-nu-latn@numbers=arab ends with arab. Values of the wrong shape are skipped and leave the
// tag as it was.
void apply_keywords(const std::vector<Keyword>& keywords, ParsedTag& tag) {
    for (const Keyword& keyword : keywords) {
        if ((keyword.key == "nu" || keyword.key == "numbers") && keyword.value.size() >= 3 &&
            keyword.value.size() <= 8 && is_alnum_ascii(keyword.value)) {
            tag.numbers = ascii_lower(keyword.value);
        } else if (keyword.key == "rg" && keyword.value.size() == 6 &&
                   keyword.value.ends_with("zzzz") &&
                   is_ascii_letters(std::string_view(keyword.value).substr(0, 2))) {
            tag.region = upper(keyword.value.substr(0, 2));
        }
    }
}

std::string canonical_name(const ParsedTag& tag) {
    std::string name = tag.language;
    if (!tag.script.empty()) name += "-" + tag.script;
    if (!tag.region.empty()) name += "-" + tag.region;
    if (!tag.numbers.empty()) name += "-u-nu-" + tag.numbers;
    return name;
}

// A variable set to the empty string counts as unset, so an empty LC_ALL lets LC_NUMERIC decide.
const char* first_set(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "";
}

}  // namespace

RegionalPrefs regional_prefs_from_tag(std::string_view tag) {
    const std::string_view kept = first_chars(tag, kept_tag_chars);
    const auto at = kept.find('@');
    const std::string_view modifiers =
        at == std::string_view::npos ? std::string_view{} : kept.substr(at + 1);
    const std::string_view before = kept.substr(0, at);
    // The encoding after the dot is dropped: en_GB.UTF-8 leaves en_GB.
    const std::string_view core = trim_blanks(before.substr(0, before.find('.')));

    // Checked before the language test, which would turn both names down and lose the explicit
    // separators. The empty group text means no grouping, unlike an unset one.
    if (equals_ignoring_ascii_case(core, "c") || equals_ignoring_ascii_case(core, "posix")) {
        return RegionalPrefs{.locale = "en-US", .decimal = U'.', .group = std::u32string()};
    }
    const auto pieces = split_at(core, "-_");
    const std::string_view language = pieces.front();
    // Anything that does not start with a language of two or three letters falls back to the
    // default record, en-US with no separators set.
    if (language.size() < 2 || language.size() > 3 || !is_ascii_letters(language)) return {};

    ParsedTag parsed{.language = ascii_lower(language)};
    std::vector<Keyword> keywords;
    read_subtags(pieces, parsed, keywords);
    read_modifiers(modifiers, parsed, keywords);
    apply_keywords(keywords, parsed);
    // Must follow apply_keywords, so that a region given by "rg" is kept: en-u-rg-gbzzzz stays
    // en-GB, while plain en becomes en-US.
    if (parsed.region.empty() && parsed.language == "en") parsed.region = "US";
    return RegionalPrefs{.locale = canonical_name(parsed)};
}

RegionalPrefs system_regional_prefs() {
    // Initialised once, even when several threads call at the same time; changes to the
    // environment after that are not seen.
    static const RegionalPrefs prefs =
        regional_prefs_from_tag(first_set({"LC_ALL", "LC_NUMERIC", "LANG"}));
    return prefs;
}

}  // namespace harvel::i18n

// The one table from font file names to fontconfig requests.

#include "ui/text/font_files.h"

#include <array>

namespace harvel::ui::text {

namespace {

// Maps a fixed set of font file names to the fontconfig requests that stand for them.
// requests_for_file compares the name with the known files in turn; names that cover several
// scripts go through per_script_font, which picks a row by character or by interface language.
// per_script_word uses the same lookup, so its word and the request built from equal arguments
// come from the same row. In a row, first and last bound the characters inclusively, and probe is
// what the font must hold when no character is given. The tables are constant and nothing is kept
// between calls.
struct ScriptFont {
    std::string_view word;
    std::string_view family;
    char32_t probe;
    char32_t first;
    char32_t last;
};

// The ranges don't overlap, so a character matches one row at most, whatever the row order. A new
// row needs a range that keeps this true.
constexpr std::array<ScriptFont, 11> indic_fonts{{
    {"devanagari", "Noto Sans Devanagari", 0x0915, 0x0900, 0x097F},
    {"bengali", "Noto Sans Bengali", 0x0995, 0x0980, 0x09FF},
    {"gurmukhi", "Noto Sans Gurmukhi", 0x0A15, 0x0A00, 0x0A7F},
    {"gujarati", "Noto Sans Gujarati", 0x0A95, 0x0A80, 0x0AFF},
    {"oriya", "Noto Sans Oriya", 0x0B15, 0x0B00, 0x0B7F},
    {"tamil", "Noto Sans Tamil", 0x0B95, 0x0B80, 0x0BFF},
    {"telugu", "Noto Sans Telugu", 0x0C15, 0x0C00, 0x0C7F},
    {"kannada", "Noto Sans Kannada", 0x0C95, 0x0C80, 0x0CFF},
    {"malayalam", "Noto Sans Malayalam", 0x0D15, 0x0D00, 0x0D7F},
    {"sinhala", "Noto Sans Sinhala", 0x0D9A, 0x0D80, 0x0DFF},
    {"ol-chiki", "Noto Sans Ol Chiki", 0x1C5A, 0x1C50, 0x1C7F},
}};

// The Khmer row reaches from the Khmer block at 0x1780 to Khmer Symbols, which end at 0x19FF.
// Characters of other scripts in between select it too, but the character then becomes the probe,
// so the finder refuses a font that lacks it.
constexpr std::array<ScriptFont, 3> southeast_fonts{{
    {"thai", "Noto Sans Thai", 0x0E01, 0x0E00, 0x0E7F},
    {"lao", "Noto Sans Lao", 0x0E81, 0x0E80, 0x0EFF},
    {"khmer", "Noto Sans Khmer", 0x1780, 0x1780, 0x19FF},
}};

struct LanguageScript {
    std::string_view language;
    std::string_view word;
};

// The word is the join key to ScriptFont and must be spelled the same there. Several languages may
// share one, as "hi" and "mr" do.
constexpr std::array<LanguageScript, 16> language_scripts{{
    {"hi", "devanagari"}, {"mr", "devanagari"}, {"ne", "devanagari"}, {"kok", "devanagari"},
    {"bn", "bengali"},    {"as", "bengali"},    {"pa", "gurmukhi"},   {"or", "oriya"},
    {"gu", "gujarati"},   {"ta", "tamil"},      {"te", "telugu"},     {"kn", "kannada"},
    {"ml", "malayalam"},  {"th", "thai"},       {"lo", "lao"},        {"km", "khmer"},
}};

template <std::size_t N>
const ScriptFont* script_font(const std::array<ScriptFont, N>& fonts, std::string_view language,
                              std::optional<char32_t> for_char) {
    for (const auto& font : fonts) {
        // A given character decides alone, and the language is not consulted even when no range
        // holds it: in southeast_fonts 0x0E01 gives "thai" under language "hi", while 0x0041 gives
        // null.
        if (for_char) {
            if (*for_char >= font.first && *for_char <= font.last) return &font;
            continue;
        }
        for (const auto& pair : language_scripts) {
            // The language may belong to the other table: "th" pairs with "thai", which
            // indic_fonts has no row for, so that search ends in null.
            if (pair.language == language && pair.word == font.word) return &font;
        }
    }
    return nullptr;
}

// Accepts just the family it asks for, so a substitute from fontconfig is refused; callers add
// further accepted names themselves.
FontRequest named(std::string_view family, std::u32string probe, bool bold = false) {
    return FontRequest{.family = std::string(family),
                       .accepted = {std::string(family)},
                       .bold = bold,
                       .probe = std::move(probe)};
}

// The character replaces the default probe rather than joining it, so the font is judged on
// exactly the character wanted.
std::u32string probe_of(std::optional<char32_t> for_char, std::u32string fallback) {
    return for_char ? std::u32string(1, *for_char) : std::move(fallback);
}

bool is_one_of(std::string_view file, std::initializer_list<std::string_view> names) {
    for (auto name : names) {
        if (file == name) return true;
    }
    return false;
}

// Null means either that the file is not a per-script one or that no script fits. In
// requests_for_file the second case falls through the remaining names and ends in an empty list.
const ScriptFont* per_script_font(std::string_view file, std::string_view language,
                                  std::optional<char32_t> for_char) {
    if (is_one_of(file, {"Nirmala.ttc", "Nirmala.ttf"})) {
        return script_font(indic_fonts, language, for_char);
    }
    if (is_one_of(file, {"LeelawUI.ttf", "leelawdb.ttf"})) {
        return script_font(southeast_fonts, language, for_char);
    }
    return nullptr;
}

}  // namespace

std::optional<std::string_view> per_script_word(std::string_view file, std::string_view language,
                                                std::optional<char32_t> for_char) {
    if (const auto* font = per_script_font(file, language, for_char)) return font->word;
    return std::nullopt;
}

// Names are compared exactly, case included, so "Tahoma.ttf" gets no requests. The Segoe UI,
// symbol and bold files keep their fixed probes whatever for_char is.
std::vector<FontRequest> requests_for_file(std::string_view file, std::string_view language,
                                           std::optional<char32_t> for_char) {
    if (file == "segoeui.ttf") {
        // Where Segoe UI is not installed the desktop's own sans font takes
        // its place: it is what the user's other programs write with.
        FontRequest desktop_sans{.family = {}, .accepted = {}, .bold = false, .probe = U"a"};
        // The empty family sends FontFinder::find to desktop_sans, which tests neither accepted
        // names nor probe, so accepted can stay empty here.
        return {named("Segoe UI", U"a"), desktop_sans};
    }
    if (file == "seguisym.ttf") {
        // The package names the first "Noto Sans Symbols2".
        auto symbols2 = named("Noto Sans Symbols 2", U"\u2714");
        symbols2.accepted.push_back("Noto Sans Symbols2");
        // load_font_file treats this order as priority, while build_font_set asks all three and
        // keeps each distinct file.
        return {symbols2, named("Noto Sans Symbols", U"\u2460"), named("Symbola", U"\u2714")};
    }
    if (file == "tahoma.ttf") return {named("Tahoma", probe_of(for_char, U"a"))};
    if (file == "tahomabd.ttf") return {named("Tahoma", U"a", true)};
    if (file == "arialbd.ttf") {
        // Liberation Sans is fontconfig's metric alias of Arial.
        auto arial = named("Arial", U"a", true);
        arial.accepted.push_back("Liberation Sans");
        return {arial};
    }
    if (file == "msyh.ttc") return {named("Noto Sans CJK SC", probe_of(for_char, U"\u6C49"))};
    if (file == "msjh.ttc") return {named("Noto Sans CJK TC", probe_of(for_char, U"\u6F22"))};
    if (is_one_of(file, {"YuGothM.ttc", "meiryo.ttc", "msgothic.ttc"})) {
        return {named("Noto Sans CJK JP", probe_of(for_char, U"\u3042"))};
    }
    if (file == "malgun.ttf") return {named("Noto Sans CJK KR", probe_of(for_char, U"\uD55C"))};
    if (const auto* font = per_script_font(file, language, for_char)) {
        return {named(font->family, probe_of(for_char, std::u32string(1, font->probe)))};
    }
    if (file == "mmrtext.ttf") return {named("Noto Sans Myanmar", probe_of(for_char, U"\u1000"))};
    if (file == "himalaya.ttf") return {named("Noto Serif Tibetan", probe_of(for_char, U"\u0F40"))};
    if (file == "ebrima.ttf") return {named("Noto Sans Ethiopic", probe_of(for_char, U"\u1200"))};
    if (file == "gadugi.ttf") return {named("Noto Sans Cherokee", probe_of(for_char, U"\u13A0"))};
    return {};
}

}  // namespace harvel::ui::text

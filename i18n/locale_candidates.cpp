// The tag split into subtags, a region's likely script put in, a script other
// than the language's usual one required, and the zh and pt fallbacks.

#include "i18n/locale_candidates.h"

#include <algorithm>
#include <array>

#include "i18n/scripts.h"
#include "i18n/text_pieces.h"

namespace harvel::i18n {

namespace {

struct DefaultScript {
    std::string_view languages;  // blank-separated
    std::string_view script;
};

// Only to tell whether a tag's script subtag is the language's usual one.
constexpr std::array<DefaultScript, 5> default_scripts{{
    {"be kk ky mn sr tg", "cyrl"},
    {"zh", "hans"},
    {"az bs ha ku ms uz", "latn"},
    {"ks sd ug", "arab"},
    {"pa", "guru"},
}};

// Empty for a language without a row; the caller then drops no candidates.
std::string_view default_script(std::string_view language) {
    for (const auto& row : default_scripts) {
        if (in_word_list(row.languages, language)) return row.script;
    }
    return {};
}

bool is_script_subtag(std::string_view text) { return text.size() == 4 && is_ascii_letters(text); }

std::string joined(const std::vector<std::string>& subtags, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += '-';
        text += subtags[i];
    }
    return text;
}

// Compares whole subtags, so a subtag that merely contains the text does not match.
bool has_subtag(std::string_view candidate, std::string_view subtag) {
    std::size_t start = 0;
    for (;;) {
        const auto dash = candidate.find('-', start);
        if (candidate.substr(start, dash - start) == subtag) return true;
        if (dash == std::string_view::npos) return false;
        start = dash + 1;
    }
}

}  // namespace

bool is_region_subtag(std::string_view text) {
    return (text.size() == 2 && is_ascii_letters(text)) ||
           (text.size() == 3 && is_ascii_digits(text));
}

std::vector<std::string> locale_candidates(std::string_view tag) {
    const std::string lower = ascii_lower(trim_blanks(tag));
    // Cuts the encoding and modifier: "sr_rs.utf-8@latin" becomes "sr_rs", then "sr-rs". The
    // modifier is read from lower further down, because core no longer has it.
    std::string core = lower.substr(0, lower.find_first_of(".@"));
    std::ranges::replace(core, '_', '-');
    std::vector<std::string> subtags;
    // An empty tag still yields one empty subtag, so front() below is valid and the result has an
    // entry.
    for (std::size_t start = 0;;) {
        const auto dash = core.find('-', start);
        subtags.push_back(core.substr(start, dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    if (const auto at = lower.find('@'); at != std::string::npos) {
        const std::string_view modifier = std::string_view(lower).substr(at + 1);
        // The script goes right after the language, where the code below looks for it:
        // "sr_RS@latin" becomes sr, latn, rs.
        if (modifier == "cyrillic") subtags.insert(subtags.begin() + 1, "cyrl");
        if (modifier == "latin") subtags.insert(subtags.begin() + 1, "latn");
    }
    // Taken after the insertions, which may move the vector's elements and would leave an earlier
    // reference dangling.
    const std::string& language = subtags.front();

    // Applies when a region directly follows the language. The tag as written stays first,
    // followed by the candidates of the tag with its script put in; with a script in second place,
    // the recursive call does not come back here. Chinese is left to its own step below.
    if (subtags.size() >= 2 && !is_script_subtag(subtags[1]) && language != "zh" &&
        is_region_subtag(subtags[1])) {
        if (const auto script = likely_script(language, subtags[1])) {
            std::vector<std::string> with_script = subtags;
            with_script.insert(with_script.begin() + 1, std::string(*script));
            std::vector<std::string> candidates{joined(subtags, subtags.size())};
            for (auto& more : locale_candidates(joined(with_script, with_script.size())))
                candidates.push_back(std::move(more));
            return candidates;
        }
    }

    std::vector<std::string> candidates;
    // Drops subtags from the end: "sr-latn-rs" gives sr-latn-rs, sr-latn, sr.
    for (std::size_t count = subtags.size(); count > 0; --count)
        candidates.push_back(joined(subtags, count));

    if (subtags.size() >= 2 && is_script_subtag(subtags[1]) && language.size() == 2) {
        const std::string_view usual = default_script(language);
        // A reader of the less usual script should not get a catalogue in the other one. For
        // "sr-latn-rs" the usual script is cyrl, so the bare "sr" goes and sr-latn-rs and sr-latn
        // remain.
        if (!usual.empty() && subtags[1] != usual) {
            std::erase_if(candidates, [&](const std::string& c) { return !has_subtag(c, subtags[1]); });
        }
    }
    if (language == "zh" && std::ranges::none_of(subtags, [](const std::string& s) {
            return s == "hans" || s == "hant";
        })) {
        const bool traditional = std::any_of(subtags.begin() + 1, subtags.end(), [](const std::string& s) {
            return likely_script("zh", s) == std::optional<std::string_view>("hant");
        });
        // Goes before the last candidate, so the script is tried ahead of the bare language: if tw
        // maps to hant, "zh-tw" gives zh-tw, zh-hant, zh.
        candidates.insert(candidates.end() - 1, traditional ? "zh-hant" : "zh-hans");
    }
    // A last resort for other Portuguese tags: "pt-pt" gives pt-pt, pt, pt-br.
    if (language == "pt" && std::ranges::find(candidates, "pt-br") == candidates.end())
        candidates.push_back("pt-br");
    return candidates;
}

}  // namespace harvel::i18n

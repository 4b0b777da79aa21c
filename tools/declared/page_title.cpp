/*
 * Finds the site's name in a title by comparing reduced text: the host gives one label, the title
 * is split at its separators, and the parts at its ends are compared with the label as bare
 * lower-case letters and digits. clean_page_title drives this, the last part first and then the
 * first part of what is left. Positions are byte offsets that title_scalar_at moves by whole
 * scalars, so the cuts never split a character.
 */
#include "tools/declared/page_title.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/net/ip_rules.h"
#include "i18n/text_pieces.h"

namespace harvel::tools {
namespace {

// Tried in this order at each place, so "::" wins over ":".
constexpr std::array<std::string_view, 9> separator_marks{
    "::", ":", "|", "-", "\u2013", "\u2014", "\u00B7", "\u2022", "\u00BB"};
// Second-level labels passed over before a two-letter country label
// ("news.co.uk" is the site "news").
constexpr std::array<std::string_view, 10> second_level_labels{"co",  "com", "org", "net", "gov",
                                                               "edu", "ac",  "or",  "ne",  "go"};

struct TitleScalar {
    UChar32 value;  // negative for a broken byte
    std::size_t next;
};

// `at` must be less than the text's size, because U8_NEXT reads a byte before it checks the end.
// `next` is always past `at`, even for a broken byte, which is what lets the loops end.
TitleScalar title_scalar_at(std::string_view text, std::size_t at) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto index = static_cast<std::int32_t>(at);
    UChar32 value = 0;
    U8_NEXT(bytes, index, static_cast<std::int32_t>(text.size()), value);
    return {value, static_cast<std::size_t>(index)};
}

// A broken byte is neither space nor letter: it stays part of its word and drops out when the text
// is squashed.
bool is_title_space(UChar32 value) { return value >= 0 && u_isUWhiteSpace(value); }

bool is_title_alphanumeric(UChar32 value) {
    if (value < 0) return false;
    if (u_hasBinaryProperty(value, UCHAR_ALPHABETIC)) return true;
    const auto type = u_charType(value);
    // Numbers that are no plain digits count as well, such as "²".
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Letters and digits only, each in full lower case on its own, so that
// "NEWS!" and "news" meet.
std::string squashed_title_text(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const TitleScalar scalar = title_scalar_at(text, at);
        at = scalar.next;
        if (!is_title_alphanumeric(scalar.value)) continue;
        // toUTF8String appends to `out`. The root locale keeps the result the same for every user:
        // Turkish rules would turn "I" into a dotless "ı", which no longer matches the host's "i".
        icu::UnicodeString(scalar.value).toLower(icu::Locale::getRoot()).toUTF8String(out);
    }
    return out;
}

std::string_view title_first_word(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const TitleScalar scalar = title_scalar_at(text, at);
        if (is_title_space(scalar.value)) break;
        at = scalar.next;
    }
    return text.substr(0, at);
}

// The site's label among the host's labels, or none for an address that
// names no domain.
std::optional<std::string> title_site_label(const engine::WhatwgUrl& page) {
    // A host that starts with "[" is an IPv6 literal.
    if (!page.host || page.host->empty() || page.host->front() == '[') return std::nullopt;
    if (engine::parse_ip(*page.host)) return std::nullopt;
    const std::string host = i18n::ascii_lower(*page.host);
    // The labels are views into `host`, which ends with this function, so the chosen one is
    // returned as a copy.
    const std::vector<std::string_view> labels = i18n::split_at(host, ".");
    if (labels.size() < 2) return std::nullopt;
    if (labels.size() == 2) return std::string(labels[0]);
    const std::size_t last = labels.size() - 1;
    if (labels[last].size() == 2 &&
        std::ranges::find(second_level_labels, labels[last - 1]) != second_level_labels.end()) {
        return std::string(labels[last - 2]);
    }
    return std::string(labels[last - 1]);
}

std::string trimmed_title(std::string_view text) {
    return std::string(i18n::trim_unicode_space(text));
}

}  // namespace

std::size_t skip_white_space(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        const TitleScalar scalar = title_scalar_at(text, at);
        if (!is_title_space(scalar.value)) return at;
        at = scalar.next;
    }
    return text.size();
}

std::vector<TitleSeparator> title_separators(std::string_view text) {
    std::vector<TitleSeparator> found;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t space = at;
        while (space < text.size() && !is_title_space(title_scalar_at(text, space).value)) {
            space = title_scalar_at(text, space).next;
        }
        // A separator needs white space before its mark, so the "a: b" form has none.
        if (space >= text.size()) break;
        const std::size_t mark_at = skip_white_space(text, space);
        // Set even if no mark fits: the next turn then starts at this word and looks behind it.
        at = mark_at;
        for (const std::string_view mark : separator_marks) {
            if (!text.substr(mark_at).starts_with(mark)) continue;
            const std::size_t after = mark_at + mark.size();
            // White space must follow the mark too, so the "-" in "minus -5" does not count, nor
            // does a mark at the very end. In "a :: b" the mark stands at 2, `after` is 4 and the
            // separator is (1, 5).
            if (after >= text.size() || !is_title_space(title_scalar_at(text, after).value))
                continue;
            const std::size_t end = skip_white_space(text, after);
            found.emplace_back(space, end);
            // The white space after the mark is used up, so "a | | b" gives one separator, and the
            // second mark belongs to the part that follows.
            at = end;
            break;
        }
    }
    return found;
}

std::string clean_page_title(std::string_view title, const engine::WhatwgUrl& page) {
    std::string text = trimmed_title(title);
    const auto label = title_site_label(page);
    if (!label) return text;
    const std::string site = squashed_title_text(*label);
    // A label without letters or digits squashes to nothing and would match any part made of
    // punctuation alone.
    if (site.empty()) return text;
    if (const auto separators = title_separators(text); !separators.empty()) {
        const auto [start, end] = separators.back();
        const std::string_view tail = std::string_view(text).substr(end);
        // The first word alone is enough in the last part: on news.com, "Great clip | News online"
        // becomes "Great clip".
        if (squashed_title_text(tail) == site ||
            squashed_title_text(title_first_word(tail)) == site)
            text = trimmed_title(text.substr(0, start));
    }
    // The separators are searched again because the cut may have removed some: "News | Clip |
    // News" is now "News | Clip" and ends as "Clip". "News | News" has none left and stays "News",
    // so the title is not emptied. Here the whole first part must match, not just its first word.
    if (const auto separators = title_separators(text); !separators.empty()) {
        const auto [start, end] = separators.front();
        if (squashed_title_text(std::string_view(text).substr(0, start)) == site)
            text = trimmed_title(text.substr(end));
    }
    return text;
}

}  // namespace harvel::tools

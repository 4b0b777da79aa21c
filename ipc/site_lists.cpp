// Entries kept in their order and joined by single blanks; the checks on a
// site walk it character by character, since a host may be written in any
// script.

#include "ipc/site_lists.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "i18n/text_pieces.h"
#include "ipc/site_pattern.h"

namespace harvel::ipc {

namespace {

constexpr std::string_view host_marks = "-.:[]_";
constexpr std::string_view import_marks = "-.:[]_*/";

// Letters and digits of any script, and the marks given.
bool made_of_site_characters(std::string_view site, std::string_view marks) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(site.data());
    const auto length = static_cast<std::int32_t>(site.size());
    std::int32_t at = 0;
    while (at < length) {
        UChar32 c = 0;
        // U8_NEXT moves `at` past the character and sets c below zero for bytes that are not
        // well-formed UTF-8, which fails the whole site.
        U8_NEXT(bytes, at, length, c);
        if (c < 0) return false;
        // The ASCII test comes before the cast: cut to one byte, U+202E would become 0x2E, a ".",
        // and pass as a mark.
        const bool mark = c < 0x80 && marks.find(static_cast<char>(c)) != std::string_view::npos;
        if (!mark && !u_isalnum(c)) return false;
    }
    return true;
}

std::string joined(const std::vector<std::string_view>& entries) {
    std::string list;
    for (std::string_view entry : entries) {
        if (!list.empty()) list.push_back(' ');
        list.append(entry);
    }
    return list;
}

}  // namespace

std::string add_site(std::string_view list, std::string_view site) {
    const std::string wanted = i18n::ascii_lower(i18n::trim_unicode_space(site));
    if (wanted.empty() || !made_of_site_characters(wanted, host_marks)) return std::string(list);
    const auto words = i18n::unicode_words(list);
    if (std::ranges::any_of(words, [&](std::string_view entry) { return site_pattern_matches(wanted, entry); })) {
        return std::string(list);
    }
    std::string grown(i18n::trim_unicode_space(list));
    if (!grown.empty()) grown.push_back(' ');
    return grown + wanted;
}

std::string remove_site(std::string_view list, std::string_view site) {
    const std::string_view unwanted = i18n::trim_unicode_space(site);
    std::vector<std::string_view> kept;
    for (std::string_view entry : i18n::unicode_words(list)) {
        if (!i18n::equals_ignoring_ascii_case(entry, unwanted)) kept.push_back(entry);
    }
    return joined(kept);
}

std::string remove_sites_matching(std::string_view list, std::string_view site) {
    const std::string host = i18n::ascii_lower(i18n::trim_unicode_space(site));
    std::vector<std::string_view> kept;
    for (std::string_view entry : i18n::unicode_words(list)) {
        if (entry.find('*') != std::string_view::npos || !site_pattern_matches(host, entry)) kept.push_back(entry);
    }
    return joined(kept);
}

MergedSites merge_sites(std::string_view list, std::string_view imported) {
    std::vector<std::string_view> entries = i18n::unicode_words(list);
    // Looks into `entries` by reference, so parts pushed by the loop below count as present:
    // importing "a.org A.org" into an empty list adds one.
    const auto present = [&](std::string_view part) {
        return std::ranges::any_of(entries, [&](std::string_view entry) {
            return i18n::equals_ignoring_ascii_case(entry, part);
        });
    };
    MergedSites merged;
    std::vector<std::string_view> parts = i18n::unicode_words(imported);
    // Cut before the checks, so parts that are refused or repeated use up the limit too.
    if (parts.size() > import_part_limit) parts.resize(import_part_limit);
    for (std::string_view part : parts) {
        if (part.size() > site_length_limit || !made_of_site_characters(part, import_marks) || present(part)) continue;
        entries.push_back(part);
        ++merged.added;
    }
    merged.list = joined(entries);
    return merged;
}

std::string sites_as_lines(std::string_view list) {
    std::string lines;
    for (std::string_view entry : i18n::unicode_words(list)) lines.append(entry).push_back('\n');
    return lines;
}

}  // namespace harvel::ipc

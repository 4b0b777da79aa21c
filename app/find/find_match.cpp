/*
 * Decides whether a download fits a find request. matches_download puts the trimmed text into a
 * copy of the request and tries that copy on one field after another through text_matches,
 * stopping at the first hit. text_matches lower-cases both sides alike unless case must match, and
 * does no trimming itself.
 */
#include "app/find/find_match.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace harvel::app::find {
namespace {

// The root locale's full lower case: "ß" stays, "Σ" ends a word as "ς".
std::string lower_case(std::string_view text) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

std::string_view trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    // An all-blank text has to leave here, since substr throws when its start is npos.
    if (first == std::string_view::npos) return {};
    // For " ab " first is 1 and the last non-blank is 2, giving length 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

bool text_matches(const FindRequest& search, std::string_view field) {
    const std::string needle = search.match_case ? std::string(search.text) : lower_case(search.text);
    const std::string hay = search.match_case ? std::string(field) : lower_case(field);
    // Without this, find would report an empty needle at position 0 of every field.
    if (needle.empty()) return false;
    if (search.whole_string) return hay == needle;
    return hay.find(needle) != std::string::npos;
}

std::string trimmed_text(const FindRequest& request) { return std::string(trim(request.text)); }

bool matches_download(const FindRequest& request, const model::Item& row) {
    FindRequest search = request;
    search.text = trimmed_text(request);
    if (search.text.empty()) return false;
    if (request.in_file_name && text_matches(search, row.file_name)) return true;
    if (request.in_description && text_matches(search, row.description)) return true;
    if (!request.in_addresses) return false;
    if (text_matches(search, row.url.host()) || text_matches(search, row.url.text())) return true;
    if (row.page && text_matches(search, *row.page)) return true;
    return row.referer && text_matches(search, *row.referer);
}

}  // namespace harvel::app::find

#pragma once
// The text form of a translation catalogue: one row a line, three columns
// separated by tabs (context, English source text, translation), with the
// escapes \\, \n and \t. Every check a row must pass lives here, so a bad
// row is dropped with a warning that says what is wrong with it.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace harvel::i18n {

struct CatalogRow {
    std::string context;
    std::string source;
    std::string translation;

    bool operator==(const CatalogRow&) const = default;
};

struct ParsedCatalog {
    std::vector<CatalogRow> rows;  // in text order
    std::vector<std::string> warnings;
};

// Reserved contexts.
inline constexpr std::string_view plural_context = "@plural";
inline constexpr std::string_view id_context = "@id";
inline constexpr std::string_view message_context = "@msg";
// The separator of an "@plural" row's forms.
inline constexpr std::string_view plural_separator = "|";

ParsedCatalog parse_catalog(std::string_view domain_text, std::size_t plural_forms);

// One line without its line break.
std::expected<CatalogRow, std::string> parse_catalog_row(std::string_view line,
                                                         std::size_t plural_forms);

std::expected<std::string, std::string> unescape_column(std::string_view column);

// Empty when the row is sound, else what is wrong with it.
std::string check_plural_row(std::string_view source, std::string_view translation,
                             std::size_t plural_forms);

// Sorted, repeats kept: two texts agree only when each name occurs as often
// in both.
std::vector<std::string> placeholder_names(std::string_view text);

}  // namespace harvel::i18n

// The checks a row goes through: three columns, nothing invisible, known
// escapes and contexts, the source's placeholders; a repeated key loses.

#include "i18n/catalog_format.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <set>
#include <utility>

#include "i18n/text_pieces.h"

namespace harvel::i18n {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view ellipsis = "…";
constexpr std::size_t catalog_columns = 3;

bool is_invisible(UChar32 c) {
    return (c >= 0x00 && c <= 0x08) || (c >= 0x0A && c <= 0x1F) || (c >= 0x7F && c <= 0x9F) ||
           c == 0xFEFF;
}

// A byte that is not UTF-8 cannot be seen either.
bool holds_invisible(std::string_view line) {
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(line.size(), INT32_MAX));
    for (std::int32_t at = 0; at < length;) {
        UChar32 c;
        U8_NEXT(line.data(), at, length, c);
        if (c < 0 || is_invisible(c)) return true;
    }
    return false;
}

std::string check_ordinary_row(std::string_view source, std::string_view translation) {
    if (placeholder_names(source) != placeholder_names(translation))
        return "placeholders differ from the source text";
    if (source.ends_with(ellipsis) != translation.ends_with(ellipsis))
        return "trailing … differs from the source text";
    return {};
}

}  // namespace

std::vector<std::string> placeholder_names(std::string_view text) {
    std::vector<std::string> names;
    for (;;) {
        const auto open = text.find('{');
        if (open == std::string_view::npos) break;
        const auto close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        names.emplace_back(text.substr(open + 1, close - open - 1));
        text.remove_prefix(close + 1);
    }
    std::ranges::sort(names);
    return names;
}

std::expected<std::string, std::string> unescape_column(std::string_view column) {
    std::string text;
    text.reserve(column.size());
    for (std::size_t i = 0; i < column.size(); ++i) {
        if (column[i] != '\\') {
            text += column[i];
            continue;
        }
        if (i + 1 == column.size()) return std::unexpected("trailing backslash");
        const char next = column[++i];
        switch (next) {
            case '\\': text += '\\'; break;
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            default: {
                // The whole character after the backslash, not just its first byte.
                std::size_t end = i + 1;
                while (end < column.size() && (static_cast<unsigned char>(column[end]) & 0xC0) == 0x80)
                    ++end;
                return std::unexpected("unknown escape \\" + std::string(column.substr(i, end - i)));
            }
        }
    }
    return text;
}

std::string check_plural_row(std::string_view source, std::string_view translation,
                             std::size_t plural_forms) {
    const auto english = split_at(source, plural_separator);
    if (english.size() != 2) return "plural source text must be one|other";
    if (english[0].empty() || english[1].empty() ||
        placeholder_names(english[0]) != placeholder_names(english[1]))
        return "plural source forms must be nonempty with the same placeholders";
    const auto forms = split_at(translation, plural_separator);
    if (forms.size() != plural_forms ||
        std::ranges::any_of(forms, [](std::string_view form) { return form.empty(); }))
        return "expected " + std::to_string(plural_forms) + " nonempty plural forms";
    const auto wanted = placeholder_names(english[1]);
    for (const std::string_view form : forms) {
        if (placeholder_names(form) != wanted)
            return "plural form placeholders differ from the source text";
    }
    return {};
}

std::expected<CatalogRow, std::string> parse_catalog_row(std::string_view line,
                                                         std::size_t plural_forms) {
    const auto columns = split_at(line, "\t");
    if (columns.size() != catalog_columns)
        return std::unexpected(std::to_string(columns.size()) + " columns; expected 3");
    if (holds_invisible(line)) return std::unexpected("invisible character in the row");

    CatalogRow row;
    for (auto [column, text] : {std::pair{columns[0], &row.context},
                                std::pair{columns[1], &row.source},
                                std::pair{columns[2], &row.translation}}) {
        auto unescaped = unescape_column(column);
        if (!unescaped) return std::unexpected(std::move(unescaped.error()));
        *text = std::move(*unescaped);
    }
    if (row.source.empty() || row.translation.empty())
        return std::unexpected("empty source text or translation");

    std::string problem;
    if (row.context == plural_context) {
        problem = check_plural_row(row.source, row.translation, plural_forms);
    } else if (row.context == id_context) {
        return row;
    } else if (row.context.starts_with('@') && row.context != message_context) {
        problem = "unknown reserved context " + row.context;
    } else {
        problem = check_ordinary_row(row.source, row.translation);
    }
    if (!problem.empty()) return std::unexpected(std::move(problem));
    return row;
}

ParsedCatalog parse_catalog(std::string_view domain_text, std::size_t plural_forms) {
    if (domain_text.starts_with(byte_order_mark)) domain_text.remove_prefix(byte_order_mark.size());
    ParsedCatalog parsed;
    std::set<std::pair<std::string, std::string>> taken;
    std::size_t number = 0;
    for (std::string_view line : split_at(domain_text, "\n")) {
        ++number;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.starts_with('#')) continue;
        auto row = parse_catalog_row(line, plural_forms);
        if (!row) {
            parsed.warnings.push_back("line " + std::to_string(number) + ": " + row.error());
            continue;
        }
        if (!taken.emplace(row->context, row->source).second) {
            parsed.warnings.push_back(
                "line " + std::to_string(number) +
                ": defined twice (same context and source text); the first is kept");
            continue;
        }
        parsed.rows.push_back(std::move(*row));
    }
    return parsed;
}

}  // namespace harvel::i18n

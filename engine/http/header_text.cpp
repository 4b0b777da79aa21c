// A value counts as text when it is printable ASCII; one that may hold
// anything else comes back with bytes that are not UTF-8 replaced.

#include "engine/http/header_text.h"

#include "engine/naming/unicode_text.h"

namespace harvel::engine {

namespace {

std::optional<std::string_view> if_text(std::optional<std::string_view> value) {
    if (value && is_header_text(*value)) return value;
    return std::nullopt;
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<std::string_view> header_str(const HeaderList& headers, std::string_view name) {
    return if_text(headers.first(name));
}

std::optional<std::string_view> header_str(const HeaderMap& headers, std::string_view name) {
    const auto found = headers.find(std::string(name));
    if (found == headers.end()) return std::nullopt;
    return if_text(found->second);
}

std::optional<std::string> header_text(const HeaderList& headers, std::string_view name) {
    const auto value = headers.first(name);
    if (!value) return std::nullopt;
    return utf8_lossy(*value);
}

std::optional<std::string_view> content_disposition(const HeaderList& headers) {
    return headers.first("Content-Disposition");
}

}  // namespace harvel::engine

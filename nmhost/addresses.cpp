// Texts from the browser are UTF-8 (the reader checked them), so cutting
// by characters steps over continuation bytes.

#include "nmhost/addresses.h"

#include <algorithm>
#include <array>

#include "i18n/invisible_characters.h"
#include "i18n/text_pieces.h"

namespace harvel::nmhost {

namespace {

constexpr std::array<std::string_view, 5> download_schemes{"http", "https", "ftp", "ftps", "ftpes"};

// A space, a control or invisible character (i18n/control_characters.h) or a
// Unicode space.
bool holds_blank_or_control(std::string_view text) {
    if (text.find(' ') != std::string_view::npos || i18n::has_invisible_character(text)) return true;
    // A text without a Unicode space is one word equal to itself; a word that differs from the
    // whole text shows that something was split off.
    return std::ranges::any_of(i18n::unicode_words(text), [&](std::string_view word) { return word != text; });
}

std::string_view last_part(std::string_view path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool downloadable_scheme(std::string_view address) {
    const auto mark = address.find("://");
    if (mark == std::string_view::npos) return false;
    const std::string_view scheme = address.substr(0, mark);
    return std::ranges::any_of(download_schemes,
                               [&](std::string_view known) { return i18n::equals_ignoring_ascii_case(scheme, known); });
}

bool is_web_address(std::string_view address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

std::optional<std::string> clean_web_address(const std::optional<std::string>& address) {
    if (!address) return std::nullopt;
    const std::string_view trimmed = i18n::trim_unicode_space(*address);
    if (!is_web_address(trimmed) || trimmed.size() > page_address_limit || holds_blank_or_control(trimmed)) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

std::string download_file_name(const Message& message) {
    if (message.filename) {
        // A file name that ends in a slash or backslash has an empty last part, and then the
        // address is asked instead.
        if (const std::string_view name = last_part(*message.filename); !name.empty()) return std::string(name);
    }
    const std::string_view url = message.url;
    return std::string(last_part(url.substr(0, url.find_first_of("?#"))));
}

std::string fetched_with_referer(const FetchedWith& fetched, std::string_view fallback) {
    // Only the fetch's own referer passes through the address check; the fallback is returned as
    // the caller gave it.
    if (auto referer = clean_web_address(fetched.referer)) return std::move(*referer);
    return std::string(fallback);
}

std::optional<std::string> fetched_with_origin(const FetchedWith& fetched, bool wanted) {
    if (!wanted) return std::nullopt;
    return clean_web_address(fetched.origin);
}

std::optional<std::string> unless_empty(std::optional<std::string> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
}

std::string first_characters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t taken = 0; at < text.size() && taken < count; ++taken) {
        // Steps over the lead byte, then over its continuation bytes (10xxxxxx). With a count of
        // 1, the bytes C3 A9 61 are cut after A9, so no character is split.
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return std::string(text.substr(0, at));
}

}  // namespace harvel::nmhost

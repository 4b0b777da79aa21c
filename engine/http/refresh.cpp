// Reading the instruction (a delay, then url=) with entities decoded, a
// refresh to the page itself ignored, and the <meta> tag found in any case.

#include "engine/http/refresh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/naming/unicode_text.h"
#include "engine/web/html_entities.h"
#include "engine/web/tag_attribute.h"

namespace harvel::engine {

namespace {

// A page that waits longer is still followed, but nobody should sit through
// a minute's countdown before a download starts.
constexpr double longest_delay_seconds = 10.0;

bool is_blank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

std::optional<double> delay_seconds(std::string_view text) {
    text = trim_white_space(text);
    // from_chars takes a '-' but not a '+'.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (!std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

std::string_view target_text(std::string_view rest) {
    rest = trim_white_space(rest);
    if (rest.size() >= 3 && equals_ascii_nocase(rest.substr(0, 3), "url")) {
        std::string_view after = rest.substr(3);
        while (!after.empty() && is_blank(after.front())) after.remove_prefix(1);
        if (after.starts_with('=')) rest = trim_white_space(after.substr(1));
    }
    if (rest.starts_with('"') || rest.starts_with('\'')) {
        rest.remove_prefix(1);
        while (!rest.empty() && (rest.back() == '"' || rest.back() == '\'')) rest.remove_suffix(1);
    }
    return rest;
}

std::string_view without_fragment(std::string_view text) { return text.substr(0, text.find('#')); }

std::string_view fragment_of(std::string_view text) {
    const std::size_t hash = text.find('#');
    return hash == std::string_view::npos ? std::string_view() : text.substr(hash);
}

bool ends_meta_word(std::string_view text, std::size_t pos) {
    return pos >= text.size() || is_blank(text[pos]) || text[pos] == '/' || text[pos] == '>';
}

}  // namespace

std::optional<RefreshTarget> parse_refresh_target(std::string_view text, const Url& page) {
    const std::size_t separator = text.find_first_of(";,");
    if (separator == std::string_view::npos) return std::nullopt;
    const auto delay = delay_seconds(text.substr(0, separator));
    if (!delay) return std::nullopt;

    const std::string decoded = decode_html_entities(target_text(text.substr(separator + 1)));
    const std::string_view reference = trim_white_space(decoded);
    // An empty reference is the page itself (curl's join would give its
    // folder), and the address parser reads a C string, which a NUL would cut.
    if (reference.empty() || reference.find('\0') != std::string_view::npos) return std::nullopt;
    auto target = page.join(reference);
    if (!target || (target->scheme() != "http" && target->scheme() != "https")) return std::nullopt;
    std::string compared(without_fragment(target->text()));
    compared += fragment_of(page.text());
    if (compared == page.text()) return std::nullopt;

    const auto wait = std::chrono::duration<double>(std::min(*delay, longest_delay_seconds));
    return RefreshTarget{std::chrono::duration_cast<std::chrono::nanoseconds>(wait),
                         std::move(*target)};
}

std::optional<RefreshTarget> find_meta_refresh(std::string_view page_text, const Url& page) {
    // Lower-casing ASCII keeps every byte where it was, so positions found in
    // the copy read the original's attribute values with their letter case.
    const std::string lower = ascii_lower(page_text);
    for (std::size_t from = 0;;) {
        const std::size_t meta = lower.find("meta", from);
        if (meta == std::string::npos) return std::nullopt;
        if (!ends_meta_word(lower, meta + 4)) {
            from = meta + 4;
            continue;
        }
        const std::size_t close = lower.find('>', meta);
        const std::size_t end = close == std::string::npos ? page_text.size() : close;
        const std::string_view tag = page_text.substr(meta, end - meta);
        const auto equiv = tag_attribute(tag, "http-equiv");
        const auto content = tag_attribute(tag, "content");
        if (equiv && content && equals_ascii_nocase(trim_white_space(*equiv), "refresh")) {
            if (auto found = parse_refresh_target(*content, page)) return found;
        }
        if (close == std::string::npos) return std::nullopt;
        from = close + 1;
    }
}

}  // namespace harvel::engine

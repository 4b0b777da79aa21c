// The head's lines as curl hands them over and the body length they
// announce.

#include "engine/http/head_lines.h"

#include <charconv>
#include <string>

#include "engine/http/curl_error.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::engine {
namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// "HTTP/1.1 200 OK", "HTTP/2 200": the status, 0 when unreadable.
std::uint16_t status_of(std::string_view status_line) {
    const auto space = status_line.find(' ');
    if (space == std::string_view::npos) return 0;
    const std::string_view digits = trimmed(status_line.substr(space + 1)).substr(0, 3);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value > 999) return 0;
    return static_cast<std::uint16_t>(value);
}

std::optional<std::uint64_t> decimal(std::string_view text) {
    const std::string_view digits = trimmed(text);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

bool HeadLines::add(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // Each head (an interim 1xx one, then the final one) starts afresh.
        status = status_of(line);
        lines = {};
        return false;
    }
    if (line.empty()) return status < 100 || status >= 200;
    if ((line.front() == ' ' || line.front() == '\t') && !lines.lines.empty()) {
        auto& value = lines.lines.back().second;
        value += ' ';
        value += trimmed(line);
        return false;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    lines.add(std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1))));
    return false;
}

// Every Content-Length line and every member of a list in one must say the
// same: a body of two lengths has none a reader could trust (RFC 9110,
// 8.6). A value that is not a number leaves the length unknown, as before.
std::expected<std::optional<std::uint64_t>, ClientError> announced_length(const HeaderList& headers) {
    std::optional<std::uint64_t> length;
    for (std::string_view line : headers.all("Content-Length")) {
        for (;;) {
            const std::size_t comma = line.find(',');
            const auto value = decimal(line.substr(0, comma));
            if (!value) return std::optional<std::uint64_t>();
            if (length && *length != *value) {
                return std::unexpected(answer_error(
                    i18n::format_named(i18n::tr("the server's answer gives its body two lengths, "
                                                "{first} and {second} bytes"),
                                       {{"first", i18n::ui_digits(std::to_string(*length))},
                                        {"second", i18n::ui_digits(std::to_string(*value))}})));
            }
            length = value;
            if (comma == std::string_view::npos) break;
            line.remove_prefix(comma + 1);
        }
    }
    return length;
}

}  // namespace harvel::engine

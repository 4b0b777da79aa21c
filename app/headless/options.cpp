/*
 * Reads options from the arguments and the environment and checks their text. option_value and
 * without_option know the same two spellings of an option, so what one reads the other can take
 * out. Values that are blank become nullopt in one place, present, whichever source they came
 * from.
 */
#include "app/headless/options.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "i18n/tr.h"

namespace harvel::app::headless {
namespace {

bool is_blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; });
}

std::optional<std::string> present(std::string value) {
    if (is_blank(value)) return std::nullopt;
    return value;
}

}  // namespace

std::string_view trimmed_text(std::string_view text) {
    constexpr std::string_view spaces = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    // With "  80 " the first kept index is 2 and the last 3, so the length is 3 - 2 + 1 = 2. The
    // last search can't fail, since a character to keep was found above.
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

bool wanted(std::span<const std::string> arguments) {
    return std::ranges::find(arguments, std::string_view("--headless")) != arguments.end();
}

std::optional<std::string> option_value(std::span<const std::string> arguments, std::string_view name,
                                        const char* environment_variable) {
    const std::string flag = "--" + std::string(name);
    const std::string joined = flag + "=";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == flag) {
            // The next argument is the value whatever it looks like. If it is blank, the result is
            // nullopt without a look at the environment; a flag that comes last has no value, and
            // the search goes on to the variable.
            if (i + 1 < arguments.size()) return present(arguments[i + 1]);
            continue;
        }
        if (argument.starts_with(joined)) return present(argument.substr(joined.size()));
    }
    const char* from_environment = std::getenv(environment_variable);
    if (!from_environment) return std::nullopt;
    return present(from_environment);
}

std::vector<std::string> without_option(std::span<const std::string> arguments, std::string_view name) {
    const std::string flag = "--" + std::string(name);
    const std::string joined = flag + "=";
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == flag) {
            ++i;  // and its value
            continue;
        }
        // The "=" is part of the prefix, so taking out "port" leaves an argument such as
        // "--portable" alone.
        if (arguments[i].starts_with(joined)) continue;
        rest.push_back(arguments[i]);
    }
    return rest;
}

std::optional<std::uint16_t> parse_port(std::string_view value) {
    std::string_view digits = trimmed_text(value);
    // from_chars takes no plus sign, so one is removed: "+8080" gives 8080, while "++80" fails the
    // digit test below.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    unsigned port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // A number too large for unsigned is reported by from_chars; 70000 still fits there and is
    // stopped by the UINT16_MAX test. Leading zeros are accepted, so "0080" is 80.
    if (error != std::errc{} || end != digits.data() + digits.size() || port == 0 || port > UINT16_MAX) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(port);
}

std::string ownership_hint(const std::error_code& error) {
    // Starts with a line break and is empty for other errors, so it can be put straight after the
    // error text in a message.
    if (error != std::errc::permission_denied) return {};
    return "\n" + i18n::tr(
                      "It belongs to another user: make it before the first start, owned by the "
                      "user Harvel runs "
                      "as (`mkdir`, then `chown` it or give Docker that user with `--user`).");
}

}  // namespace harvel::app::headless

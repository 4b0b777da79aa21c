/*
 * Reads testing variables from the environment and parses numbers written as text. Both readers go
 * through test_switch_value and its off-screen gate, and both parsers end in plus_digits, which
 * accepts a whole text or nothing.
 */
#include "ui/host/renderer/test_switches.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include "app/made/process_values.h"
#include "i18n/text_pieces.h"

namespace harvel::ui::host {
namespace {

template <typename Number>
std::optional<Number> plus_digits(std::string_view text) {
    // from_chars takes no plus sign, so one is dropped here; a second, as in "++5", fails the
    // digit test.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For 32 bits, 4294967296 passes the digit test but overflows, which from_chars reports as an
    // error.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::string_view> test_switch_value(const char* name) {
    if (!app::offscreen()) return std::nullopt;
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string_view(value);
}

bool test_switch_on(const char* name) { return test_switch_value(name) == "1"; }

std::optional<std::uint64_t> parse_slow_start(std::string_view text) {
    return plus_digits<std::uint64_t>(i18n::trim_unicode_space(text));
}

std::optional<ClaimedVersion> parse_gl_version(std::string_view text) {
    text = i18n::trim_unicode_space(text);
    const auto dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto major = plus_digits<std::uint32_t>(text.substr(0, dot));
    // "3.2.1" splits at its first dot, and the minor part "2.1" is refused.
    const auto minor = plus_digits<std::uint32_t>(text.substr(dot + 1));
    if (!major || !minor) return std::nullopt;
    return ClaimedVersion{.major = *major, .minor = *minor};
}

}  // namespace harvel::ui::host

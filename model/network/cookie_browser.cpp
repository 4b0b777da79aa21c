/*
 * Checks the cookie browser setting against a fixed table and keeps one choice in a process-wide
 * slot. cookie_browser_choice turns the setting's texts into a value, set_cookie_browser stores
 * one, cookie_browser copies it out and cookie_spec writes it as the tool's argument. The slot
 * does its own locking, so callers on different threads need no lock around these calls.
 */
#include "model/network/cookie_browser.h"

#include <algorithm>
#include <array>

#include "i18n/text_pieces.h"
#include "model/network/browser_filter.h"
#include "model/network/shared_slot.h"

namespace harvel::model {
namespace {

// Safari, never offered, last.
constexpr std::array<std::string_view, 9> browser_table{"firefox", "chrome",   "edge",  "brave", "opera",
                                                        "vivaldi", "chromium", "whale", "safari"};
// Brand names, never translated; in the table's order.
constexpr std::array<std::string_view, 9> browser_labels{"Firefox", "Chrome",   "Edge",  "Brave", "Opera",
                                                         "Vivaldi", "Chromium", "Whale", "Safari"};

using Stored = std::optional<CookieBrowser>;

// The slot starts out holding an empty choice rather than holding nothing, so storing "no browser"
// first reports no change.
SharedSlot<Stored>& stored() {
    static SharedSlot<Stored> slot{std::optional<Stored>(std::in_place)};
    return slot;
}

}  // namespace

std::vector<std::string> cookie_browsers() {
    return without_safari({browser_table.begin(), browser_table.end()});
}

std::vector<std::string> without_safari(std::vector<std::string> browsers) {
    std::erase(browsers, "safari");
    return browsers;
}

std::string cookie_browser_label(std::string_view key) {
    const auto* found = std::ranges::find(browser_table, key);
    if (found == browser_table.end()) return "?";
    // The position in one table picks the label in the other: "edge" is found at 2 and gives
    // "Edge".
    return std::string(browser_labels[static_cast<std::size_t>(found - browser_table.begin())]);
}

// " Firefox " with " work " gives firefox and work, which cookie_spec writes as "firefox:work"; a
// profile of spaces gives no profile, hence no colon.
std::optional<CookieBrowser> cookie_browser_choice(std::string_view name, std::string_view profile) {
    std::string browser = i18n::ascii_lower(i18n::trim_unicode_space(name));
    if (std::ranges::find(browser_table, browser) == browser_table.end()) return std::nullopt;
    const std::string_view own = i18n::trim_unicode_space(profile);
    return CookieBrowser{.name = std::move(browser),
                         .profile = own.empty() ? std::nullopt : std::optional<std::string>(own)};
}

bool set_cookie_browser(const std::optional<CookieBrowser>& choice) {
    return stored().store_if_changed(choice, [](const Stored& a, const Stored& b) { return a == b; });
}

std::optional<CookieBrowser> cookie_browser() { return stored().copy().value_or(std::nullopt); }

std::string cookie_spec(const CookieBrowser& choice) {
    if (!choice.profile) return choice.name;
    return choice.name + ":" + *choice.profile;
}

}  // namespace harvel::model

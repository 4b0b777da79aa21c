/*
 * Decides whether the offer is made, which browsers it lists and what each row shows. The
 * functions keep no state and work only on their arguments, matching browsers by exact name.
 */
#include "app/extension/offer.h"

#include <algorithm>
#include <array>
#include <limits>

#include "ipc/browsers/browser_programs.h"

namespace harvel::app::extension {

bool should_offer(const model::Settings& settings, bool portable, bool extension_seen) {
    if (settings.extension_never_ask || !settings.advanced_integration || portable) return false;
    return !extension_seen;
}

std::vector<platform::BrowserEntry> offered_browsers(std::vector<platform::BrowserEntry> installed) {
    const auto rank = [](const platform::BrowserEntry& entry) {
        // Names outside the table share the largest rank, so they go last and the stable sort
        // keeps their incoming order.
        return ipc::browser_table_position(entry.name).value_or(std::numeric_limits<std::size_t>::max());
    };
    std::ranges::stable_sort(installed, {}, rank);
    if (installed.empty()) installed.push_back({});
    return installed;
}

// The result is either a literal or the caller's own view, so it must not outlive the text passed
// in.
std::string_view marker_name(std::string_view browser) {
    static constexpr std::array<std::string_view, 5> chrome_named{"Arc", "Helium", "Vivaldi", "Thorium", "Chromium"};
    if (std::ranges::find(chrome_named, browser) != chrome_named.end()) return "Google Chrome";
    if (browser == "Brave") return "Brave Browser";
    return browser;
}

bool browser_connected(std::string_view browser, const std::vector<ipc::SeenExtension>& seen) {
    const std::string_view looked_up = marker_name(browser);
    return std::ranges::any_of(seen, [&](const ipc::SeenExtension& s) { return s.browser == looked_up; });
}

RowButton row_button(std::string_view browser, std::string_view store_address) {
    if (browser == "Apple Safari") return RowButton::how_to_add;
    const auto known = ipc::browser_by_name(browser);
    const bool firefox = known && known->family == ipc::BrowserFamily::Firefox;
    // An unknown browser isn't treated as Firefox, so it gets the add button whenever there is a
    // store address.
    if (!store_address.empty() && !firefox) return RowButton::add_extension;
    return RowButton::show_me_how;
}

std::string_view row_button_caption(RowButton button) {
    switch (button) {
    case RowButton::how_to_add: return "How to Add";
    case RowButton::add_extension: return "Add the extension";
    case RowButton::show_me_how: return "Show me how";
    }
    // Reached only by a value outside the enumerators.
    return "Show me how";
}

// Three browsers give 204 + 102 = 306.
float offer_window_height(std::size_t browsers) { return 204 + 34 * static_cast<float>(browsers); }

}  // namespace harvel::app::extension

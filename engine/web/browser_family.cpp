// The family table, and agents whose major version comes from the browser's
// own version or, unknown, from a dated release counted on in four-week steps.

#include "engine/web/browser_family.h"

#include <array>
#include <charconv>
#include <utility>

namespace harvel::engine {
namespace {

using namespace std::chrono;

constexpr std::array<std::pair<std::string_view, BrowserFamily>, 19> family_names{{
    {"msedge", BrowserFamily::Edge},
    {"microsoft-edge", BrowserFamily::Edge},
    {"edge", BrowserFamily::Edge},
    {"edgemac", BrowserFamily::Edge},
    {"brave", BrowserFamily::Brave},
    {"brave-browser", BrowserFamily::Brave},
    {"vivaldi", BrowserFamily::Vivaldi},
    {"opera", BrowserFamily::Opera},
    {"chromium", BrowserFamily::Chromium},
    {"chromium-browser", BrowserFamily::Chromium},
    {"chrome", BrowserFamily::Chrome},
    {"google-chrome", BrowserFamily::Chrome},
    {"firefox", BrowserFamily::Firefox},
    {"librewolf", BrowserFamily::FirefoxFork},
    {"iceweasel", BrowserFamily::FirefoxFork},
    {"waterfox", BrowserFamily::FirefoxFork},
    {"floorp", BrowserFamily::FirefoxFork},
    {"zen_browser", BrowserFamily::FirefoxFork},
    {"zen-browser", BrowserFamily::FirefoxFork},
}};

// A release each family made on a known day; later majors follow every
// 28 days, which is how both families have shipped for years.
constexpr sys_days chrome_140_day = 2025y / September / 2;
constexpr sys_days firefox_143_day = 2025y / September / 16;
constexpr days release_step{28};

unsigned major_at(sys_days known_day, unsigned known_major, sys_days today) {
    if (today <= known_day) return known_major;
    return known_major + static_cast<unsigned>((today - known_day) / release_step);
}

std::optional<unsigned> major_of(const std::optional<std::string>& version) {
    if (!version) return std::nullopt;
    unsigned major = 0;
    const auto [end, error] = std::from_chars(version->data(), version->data() + version->size(), major);
    if (error != std::errc() || end == version->data() || major == 0) return std::nullopt;
    return major;
}

bool is_firefox(BrowserFamily family) {
    return family == BrowserFamily::Firefox || family == BrowserFamily::FirefoxFork;
}

}  // namespace

std::string_view family_name(BrowserFamily family) {
    switch (family) {
        case BrowserFamily::Chrome: return "Chrome";
        case BrowserFamily::Edge: return "Edge";
        case BrowserFamily::Brave: return "Brave";
        case BrowserFamily::Vivaldi: return "Vivaldi";
        case BrowserFamily::Opera: return "Opera";
        case BrowserFamily::Chromium: return "Chromium";
        case BrowserFamily::Firefox: return "Firefox";
        case BrowserFamily::FirefoxFork: return "FirefoxFork";
        case BrowserFamily::Safari: return "Safari";
    }
    return "Chrome";
}

std::optional<BrowserFamily> browser_family_from_name(std::string_view name) {
    for (const auto& [known, family] : family_names) {
        if (known == name) return family;
    }
    return std::nullopt;
}

std::string browser_agent(const DetectedBrowser& browser, sys_days today) {
    if (is_firefox(browser.family)) {
        const unsigned major =
            major_of(browser.version).value_or(major_at(firefox_143_day, 143, today));
        const std::string v = std::to_string(major) + ".0";
        return "Mozilla/5.0 (X11; Linux x86_64; rv:" + v + ") Gecko/20100101 Firefox/" + v;
    }
    // Every other family is a Chromium underneath and says so; Linux has no
    // Safari, whose engine a Chromium agent stands in for.
    const unsigned major = major_of(browser.version).value_or(major_at(chrome_140_day, 140, today));
    return "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/" +
           std::to_string(major) + ".0.0.0 Safari/537.36";
}

}  // namespace harvel::engine

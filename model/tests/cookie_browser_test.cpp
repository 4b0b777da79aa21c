// The "cookies from browser" setting read as a choice, the browsers'
// shown names, and the stored choice as yt-dlp is told it.

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "model/network/browser_filter.h"
#include "model/network/cookie_browser.h"

namespace harvel::model {
namespace {

TEST(CookieBrowser, TheSettingIsReadAsAKnownBrowser) {
    struct Case {
        const char* name;
        const char* profile;
        std::optional<CookieBrowser> choice;
    };
    // The name is trimmed and made small; the profile is trimmed but keeps its case, and a blank
    // one counts as none. An unknown or blank name gives no choice at all, even with a profile
    // beside it.
    const std::vector<Case> cases{
        {"  Firefox ", "", CookieBrowser{.name = "firefox"}},
        {"CHROME", "  Work  ", CookieBrowser{.name = "chrome", .profile = "Work"}},
        {"safari", " ", CookieBrowser{.name = "safari"}},
        {"netscape", "x", std::nullopt},
        {"   ", "x", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(cookie_browser_choice(c.name, c.profile), c.choice) << c.name;
    // Safari is missing from this list although the setting "safari" is read as a choice above.
    EXPECT_EQ(cookie_browsers(), (std::vector<std::string>{"firefox", "chrome", "edge", "brave", "opera", "vivaldi",
                                                           "chromium", "whale"}));
    // Every exact "safari" is removed and the order of the rest is kept; "Safari" stays because
    // the comparison is case-sensitive.
    EXPECT_EQ(without_safari({"safari", "firefox", "Safari", "safari", "chrome"}),
              (std::vector<std::string>{"firefox", "Safari", "chrome"}));
    EXPECT_TRUE(without_safari({}).empty());
}

TEST(CookieBrowser, EveryKeyOfTheTableHasItsShownNameAndOthersAQuestionMark) {
    // Labels are found by the exact small-letter key, so "Firefox" itself gets the question mark.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"firefox", "Firefox"}, {"chrome", "Chrome"},     {"edge", "Edge"},   {"brave", "Brave"},
        {"opera", "Opera"},     {"vivaldi", "Vivaldi"},   {"chromium", "Chromium"}, {"whale", "Whale"},
        {"safari", "Safari"},   {"Firefox", "?"},         {"", "?"},          {"netscape", "?"}};
    for (const auto& [key, label] : cases) EXPECT_EQ(cookie_browser_label(key), label) << key;
}

TEST(CookieBrowser, TheStoredChoiceChangesOnlyWhenItDiffers) {
    const CookieBrowser work{.name = "firefox", .profile = "work"};
    // The result is not checked, because the stored choice is shared and may hold anything at this
    // point.
    set_cookie_browser(work);
    EXPECT_FALSE(set_cookie_browser(work));
    EXPECT_EQ(cookie_spec(*cookie_browser()), "firefox:work");
    // Dropping only the profile is a change too, and the text then has no colon.
    EXPECT_TRUE(set_cookie_browser(CookieBrowser{.name = "firefox"}));
    EXPECT_EQ(cookie_spec(*cookie_browser()), "firefox");
    EXPECT_TRUE(set_cookie_browser(std::nullopt));
    EXPECT_EQ(cookie_browser(), std::nullopt);
    EXPECT_FALSE(set_cookie_browser(std::nullopt));
}

}  // namespace
}  // namespace harvel::model

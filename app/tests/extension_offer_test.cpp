// What the "Add Harvel to your browser" offer goes by: when it is offered
// at start, the browsers' order (unknown names last, a lone "Your browser"
// row for none), the marker file's names behind the connected mark, and
// each row's button.

#include <gtest/gtest.h>

#include "app/extension/offer.h"

namespace harvel::app::extension {
namespace {

TEST(ExtensionOffer, OfferedOnlyToAnInstalledCopyThatMayAskAndNeverConnected) {
    struct Case {
        bool never_ask, advanced, portable, seen, offered;
    };
    // The first row is the one case that gets the offer, and each later row flips exactly one of
    // its flags: never_ask, then advanced, then portable, then seen. A refusal therefore points to
    // a single condition. A new condition needs its own flag and a row that differs from the first
    // in that flag alone.
    const Case cases[] = {
        {false, true, false, false, true}, {true, true, false, false, false}, {false, false, false, false, false},
        {false, true, true, false, false}, {false, true, false, true, false},
    };
    for (const Case& c : cases) {
        model::Settings settings;
        settings.extension_never_ask = c.never_ask;
        settings.advanced_integration = c.advanced;
        EXPECT_EQ(should_offer(settings, c.portable, c.seen), c.offered)
            << c.never_ask << c.advanced << c.portable << c.seen;
    }
}

TEST(ExtensionOffer, BrowsersComeInTheKnownOrderUnknownOnesLastInTheirOwnOrder) {
    // The input is deliberately out of order: Chrome comes last here and first in the result,
    // while Web and Links keep their order although Chromium stands between them.
    const std::vector<platform::BrowserEntry> installed{
        {"Mozilla Firefox", "/usr/bin/firefox-esr"}, {"Web", "/usr/bin/epiphany"}, {"Chromium", "/usr/bin/chromium"},
        {"Links", "/usr/bin/links"}, {"Google Chrome", "/usr/bin/google-chrome"}};
    std::vector<std::string> names;
    for (const auto& b : offered_browsers(installed)) names.push_back(b.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Google Chrome", "Chromium", "Mozilla Firefox", "Web", "Links"}));
    // An empty list still yields one entry, with its fields empty, so there is a row to draw.
    EXPECT_EQ(offered_browsers({}), (std::vector<platform::BrowserEntry>{{}})) << "one row shown as Your browser";
    EXPECT_EQ(offer_window_height(2), 272);
}

TEST(ExtensionOffer, TheConnectedMarkGoesByTheMarkerFilesNames) {
    // One marker line holds a name, a tab and a version. This single Chrome line has to connect
    // all six names in the loop, but neither Brave nor Edge.
    const auto chrome = ipc::parse_extension_seen("Google Chrome\t1.0\n");
    for (const char* name : {"Vivaldi", "Arc", "Helium", "Thorium", "Chromium", "Google Chrome"}) {
        EXPECT_TRUE(browser_connected(name, chrome)) << name;
    }
    EXPECT_FALSE(browser_connected("Brave", chrome));
    EXPECT_FALSE(browser_connected("Microsoft Edge", chrome));
    // The marker's "Brave Browser" has to match the listed "Brave", so comparing the two names for
    // equality would not be enough.
    EXPECT_TRUE(browser_connected("Brave", ipc::parse_extension_seen("Brave Browser\t1.2.3\n")));
    EXPECT_FALSE(browser_connected("chromium", chrome)) << "byte for byte";
}

TEST(ExtensionOffer, EachRowOffersItsButton) {
    struct Case {
        const char* browser;
        const char* store;
        RowButton button;
    };
    // The store address changes the button for Chromium only: Safari and Firefox keep theirs with
    // an address set, and an empty browser name is answered like Chromium without one.
    const Case cases[] = {
        {"Apple Safari", "", RowButton::how_to_add},
        {"Apple Safari", "https://store.example/harvel", RowButton::how_to_add},
        {"Chromium", "", RowButton::show_me_how},
        {"", "", RowButton::show_me_how},
        {"Chromium", "https://store.example/harvel", RowButton::add_extension},
        {"Mozilla Firefox", "https://store.example/harvel", RowButton::show_me_how},
    };
    for (const Case& c : cases) EXPECT_EQ(row_button(c.browser, c.store), c.button) << c.browser << " " << c.store;
    EXPECT_EQ(row_button_caption(RowButton::show_me_how), "Show me how");
}

}  // namespace
}  // namespace harvel::app::extension

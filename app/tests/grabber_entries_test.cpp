// Link-grabber entries per source, the cookie rule and link keys.

#include "app/helpers/grabber_entries.h"

#include <gtest/gtest.h>

namespace harvel::app {
namespace {

// Only the address is set, so comparing a result with this entry also shows that every other field
// kept its default.
GrabberEntry bare(std::string address) {
    GrabberEntry entry;
    entry.address = std::move(address);
    return entry;
}

// Each case pairs a link with the page it came from. Hosts compare without regard to case, and a
// step up from http to https keeps the cookies while the step down loses them. Another host, even
// a sibling under the same domain, gets none, nor does a missing referer or an address on either
// side that does not parse.
TEST(GrabberEntries, CookiesGoOnlyToTheReferersHostWithoutLeavingHttps) {
    struct Case {
        const char* link;
        std::optional<std::string> referer;
        bool gets_cookies;
    };
    const std::vector<Case> cases{
        {"https://Files.Example.test/a.zip", "https://files.example.test/page", true},
        {"http://files.example.test/a.zip", "http://files.example.test/page", true},
        {"https://files.example.test/a.zip", "http://files.example.test/page", true},
        {"http://files.example.test/a.zip", "https://files.example.test/page", false},
        {"https://cdn.example.test/a.zip", "https://files.example.test/page", false},
        {"https://files.example.test/a.zip", "not an address", false},
        {"https://files.example.test/a.zip", std::nullopt, false},
        {"a.zip", "https://files.example.test/page", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cookies_for_link(c.link, c.referer, "sid=1").has_value(), c.gets_cookies) << c.link;
    }
    // Host and scheme fit here, so the empty result comes from there being no cookies to pass on.
    EXPECT_EQ(cookies_for_link("https://a.test/x", "https://a.test/", std::nullopt), std::nullopt);
}

TEST(GrabberEntries, EachSourceFillsItsFields) {
    const std::vector<std::string> links{"https://a.test/1", "https://b.test/2"};
    ipc::IpcRequest request;
    request.referer = "https://a.test/page";
    request.cookies = "sid=1";
    request.user_agent = "Agent/1";
    request.private_window = true;
    const auto from_browser = browser_entries(links, request);
    // The cookies pass the referer rule link by link: a.test is the referer's host and gets them,
    // while b.test below gets none but keeps the referer and the user agent.
    EXPECT_EQ(from_browser[0], (GrabberEntry{links[0], request.referer, "sid=1", "Agent/1", {}, {}, true, false}));
    EXPECT_EQ(from_browser[1], (GrabberEntry{links[1], request.referer, {}, "Agent/1", {}, {}, true, false}));

    // An empty page address must leave the field unset rather than set to an empty string, or this
    // would differ from the bare entry.
    EXPECT_EQ(typed_entries(links, std::string())[0], bare(links[0]));
    EXPECT_EQ(typed_entries(links, std::string("https://p.test/"))[0].page, "https://p.test/");
    EXPECT_EQ(page_entries(links, "https://p.test/final", "Agent/2", true)[1],
              (GrabberEntry{links[1], "https://p.test/final", {}, "Agent/2", {}, {}, true, false, false, true}));
    EXPECT_EQ(dropped_entries(links), (std::vector<GrabberEntry>{bare(links[0]), bare(links[1])}));

    struct Case {
        std::optional<std::string> package;
        std::string expected;
    };
    // The package name is trimmed first, so one made of blanks alone falls back to the same
    // default as an absent one.
    const std::vector<Case> cases{{"  My pack ", "My pack"}, {" \t ", "Click'n'Load"}, {std::nullopt, "Click'n'Load"}};
    for (const Case& c : cases) {
        // The post's last two values, "site" and 2, show up nowhere in the expected entry.
        const auto made = click_and_load_entries(ClickAndLoadPost{links, c.package, "pw hint", "site", 2});
        ASSERT_EQ(made.size(), 2u);
        EXPECT_EQ(made[1], (GrabberEntry{links[1], {}, {}, {}, c.expected, "pw hint", false, true, true}));
    }
}

// Two links count as the same when their keys are equal. A magnet with a hash is reduced to that
// hash in lower case, so name and tracker do not matter; one without a hash keeps its text and
// loses just the fragment.
TEST(GrabberEntries, LinkKeysIgnoreFragmentsAndMagnetExtras) {
    struct Case {
        const char* link;
        const char* key;
    };
    const std::vector<Case> cases{
        {"https://a.test/file.zip#part2", "https://a.test/file.zip"},
        {"https://a.test/file.zip", "https://a.test/file.zip"},
        {"magnet:?dn=Name&xt=urn:btih:ABCDEF&tr=udp://t", "magnet:?xt=urn:btih:abcdef"},
        {"MAGNET:?xt=urn:btih:abcdef", "magnet:?xt=urn:btih:abcdef"},
        {"magnet:?dn=no-hash#x", "magnet:?dn=no-hash"},
    };
    for (const Case& c : cases) EXPECT_EQ(link_key(c.link), c.key) << c.link;
}

}  // namespace
}  // namespace harvel::app

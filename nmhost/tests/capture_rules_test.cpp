// The capture decision over tables of addresses, names, sizes and browsers:
// what the program takes, and the reason the browser keeps the rest.

#include <gtest/gtest.h>

#include "ipc/capture/browser_names.h"
#include "ipc/capture/capture_check.h"
#include "ipc/capture/capture_match.h"
#include "nmhost/decisions.h"

namespace harvel::nmhost {
namespace {

using ipc::CaptureReason;
using ipc::CaptureRules;

// The tables below fix how loosely each kind of rule matches. A rule that starts to take more or
// fewer spellings changes which downloads leave the browser, so a new spelling belongs in a row
// here first.
TEST(CaptureMatching, HostsSiteWordsAndAddressPatterns) {
    // The host loses its login, port, path, query, fragment and trailing dot, and comes out in
    // lower case. An IPv6 host loses its brackets, a bare name counts as a host, and an address
    // without a host gives an empty string.
    EXPECT_EQ(ipc::host_of("https://User:pw@WWW.Example.COM.:8080/a?b#c"), "www.example.com");
    EXPECT_EQ(ipc::host_of("http://[2001:db8::1]:80/x"), "2001:db8::1");
    EXPECT_EQ(ipc::host_of("example.org"), "example.org");
    EXPECT_EQ(ipc::host_of("file:///tmp/x"), "");

    struct SiteCase {
        const char* list;
        const char* host;
        bool listed;
    };
    // A plain domain covers itself and its subdomains, but only at a dot, so badexample.com stays
    // outside example.com. A leading "*." covers the bare domain too, while an entry written as a
    // full address covers just its own host. A no-break space parts entries like a plain one. An
    // empty list matches nothing, and "*" matches even an empty host.
    const SiteCase sites[] = {
        {"example.com", "example.com", true},
        {"example.com", "dl.example.com", true},
        {"example.com", "badexample.com", false},
        {"*.example.com", "example.com", true},
        {"*.example.com", "a.b.example.com", true},
        {"https://example.com/path", "example.com", true},
        {"https://example.com/path", "dl.example.com", false},
        {"EXAMPLE.com.", "example.com", true},
        {"cdn*.example.net", "cdn7.example.net", true},
        {"cdn*.example.net", "www.cdn7.example.net", true},
        {"one.test  \u00a0two.test", "two.test", true},
        {"", "example.com", false},
        {"*", "", true},
    };
    for (const SiteCase& c : sites) {
        // The rows share one expectation line, so the trace is what tells which row failed.
        SCOPED_TRACE(std::string(c.list) + " ~ " + c.host);
        EXPECT_EQ(ipc::site_list_matches(c.list, c.host), c.listed);
    }

    struct AddressCase {
        const char* pattern;
        const char* address;
        bool matches;
    };
    const AddressCase addresses[] = {
        {"example.com/*", "https://example.com/file.zip", true},
        {"example.com/*", "ftp://example.com/file.zip", true},
        {"example.com", "https://example.com/file.zip", false},
        {"https://example.com/*", "http://example.com/file.zip", false},
        {"HTTPS://Example.com/*.ZIP", "https://example.com/a/b.zip", true},
        {"*/private/*", "https://x.test/private/a", true},
        {"   ", "https://x.test/", false},
        {"a*b*a", "aba", true},
        {"a*b*a", "ab", false},
    };
    for (const AddressCase& c : addresses) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.address);
        EXPECT_EQ(ipc::address_matches(c.pattern, c.address), c.matches);
    }
}

TEST(CaptureMatching, FileTypesTorrentsAndSizes) {
    struct TypeCase {
        const char* list;
        const char* name;
        bool matches;
    };
    // Only the text after the last dot counts, so a.zip.txt is a txt and a name without a dot has
    // no type. A star at the end of an entry may stand for nothing, which is how R0* takes both r0
    // and R01. A star elsewhere is an ordinary character: A*B takes "a*b" but not "axb". A name
    // ending in a dot has an empty type that "*" takes and ZIP doesn't.
    const TypeCase types[] = {
        {"R0*", "a.r0", true},       {"R0*", "a.R01", true},     {"R0*", "a.r1", false},
        {"zip", "A.ZiP", true},      {"ZIP", "a.zip.txt", false}, {"ZIP", "zip", false},
        {"*", "name.", true},        {"ZIP", "name.", false},     {"A*B", "x.a*b", true},
        {"A*B", "x.axb", false},
    };
    for (const TypeCase& c : types) {
        SCOPED_TRACE(std::string(c.list) + " ~ " + c.name);
        EXPECT_EQ(ipc::type_matches(c.list, c.name), c.matches);
    }

    // The file name, the path of the address or the MIME type is each enough by itself, in either
    // letter case. A ".torrent" in the query doesn't count. The MIME type is compared without its
    // parameters and as a whole, so a longer type that merely begins the same is no torrent.
    EXPECT_TRUE(ipc::is_torrent("https://x/a", "Movie.TORRENT", std::nullopt));
    EXPECT_TRUE(ipc::is_torrent("https://x/get/file.Torrent?x=1", "", std::nullopt));
    EXPECT_FALSE(ipc::is_torrent("https://x/get?name=a.torrent", "", std::nullopt));
    EXPECT_TRUE(ipc::is_torrent("https://x/a", "", "Application/X-BitTorrent; charset=binary"));
    EXPECT_FALSE(ipc::is_torrent("https://x/a", "", "application/x-bittorrent-extra"));

    CaptureRules rules = ipc::default_capture_rules();
    // The limit is in units of 1024 bytes and is itself large enough: with 1, a size of 1023 is
    // small and 1024 isn't. A size of zero or no size at all is never called small.
    rules.capture_min_kb = 1;
    EXPECT_TRUE(ipc::is_small(rules, 1023));
    EXPECT_FALSE(ipc::is_small(rules, 1024));
    EXPECT_FALSE(ipc::is_small(rules, 0));
    EXPECT_FALSE(ipc::is_small(rules, std::nullopt));
    // 2^54 times 1024 is 2^64, one more than 64 bits hold. Wrapped round it would be a limit of 0
    // and nothing would be small; held at the maximum, UINT64_MAX - 1 is still below it.
    rules.capture_min_kb = std::uint64_t{1} << 54;  // the product saturates
    EXPECT_TRUE(ipc::is_small(rules, UINT64_MAX - 1));
    // A limit of zero turns the size rule off, so even one byte isn't small.
    rules.capture_min_kb = 0;
    EXPECT_FALSE(ipc::is_small(rules, 1));
}

TEST(CaptureMatching, BrowsersAreNamedByBrandsFirstThenTheUserAgent) {
    // This agent carries both a Chrome and a Safari token, and has to come out as Chrome.
    const std::string chrome = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 Chrome/120.0 Safari/537.36";
    struct Case {
        std::vector<std::string> brands;
        std::optional<std::string> agent;
        const char* name;
    };
    // A known brand wins over the agent, and a specific one over a general one whatever their
    // order: Brave over Chromium, Zen over Edge. An unknown brand such as "Not A Brand" falls
    // through to the agent, where Edg/ counts before the Chrome token beside it. With nothing
    // recognised the name is empty, not a guess.
    const Case cases[] = {
        {{"Chromium", "Brave"}, chrome, "Brave Browser"},
        {{"Opera GX"}, chrome, "Opera"},
        {{"Not A Brand"}, chrome, "Google Chrome"},
        {{"Microsoft Edge", "Zen"}, std::nullopt, "Zen Browser"},
        {{}, chrome + " Edg/120", "Microsoft Edge"},
        {{}, "Mozilla/5.0 (X11; rv:121.0) Gecko/20100101 Firefox/121.0", "Mozilla Firefox"},
        {{}, "curl/8.0", ""},
        {{}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ipc::browser_name(c.agent, c.brands), c.name);
    }

    CaptureRules rules = ipc::default_capture_rules();
    // Opera is listed twice with opposite ticks, and the unticked entry decides. A browser with no
    // entry, or with no name, isn't held back by this rule.
    rules.browsers = {{"Opera", true}, {"Opera", false}, {"", true}};
    EXPECT_EQ(ipc::browser_rule(rules, "Opera"), CaptureReason::Browser);
    EXPECT_EQ(ipc::browser_rule(rules, ""), std::nullopt);
    EXPECT_EQ(ipc::browser_rule(rules, "Google Chrome"), std::nullopt);
    // With integration off, even a browser that has no entry is refused, under a reason of its
    // own, and the video button goes too.
    rules.advanced_integration = false;
    EXPECT_EQ(ipc::browser_rule(rules, "Google Chrome"), CaptureReason::IntegrationOff);
    EXPECT_FALSE(ipc::video_button_allowed(rules, "https://v.test/", std::nullopt, "Google Chrome"));
}

// Builds a message that passes the browser rule, since Chrome is not among the unticked browsers
// of the test below. The other members stay unset, so a case changes only what its reason needs.
Message download(std::string url) {
    Message message;
    message.url = std::move(url);
    message.user_agent = "Chrome/120";
    return message;
}

TEST(CaptureDecision, DownloadsTakenOrLeftWithTheFirstReasonThatHolds) {
    // Each setting here arms one reason. The files.test host is on no site list, so a plain zip
    // from it passes them all and serves as the base for the other cases.
    CaptureRules rules = ipc::default_capture_rules();
    rules.excluded_sites = "blocked.test";
    rules.excluded_addresses = {"files.test/private/*"};
    rules.torrent_handler = false;
    rules.capture_min_kb = 1;
    rules.browsers = {{"Mozilla Firefox", false}};

    struct Case {
        const char* what;
        Message message;
        std::optional<CaptureReason> reason;
    };
    std::vector<Case> cases;
    cases.push_back({"a zip", download("https://files.test/a.zip"), std::nullopt});
    cases.push_back({"a page", download("https://files.test/index.html"), CaptureReason::FileType});
    cases.push_back({"no dot", download("https://files.test/download"), CaptureReason::FileType});
    {
        // The same address as the "no dot" case, which is left for its type. An explicit choice by
        // the user lifts that check.
        Message m = download("https://files.test/download");
        m.explicit_choice = true;
        cases.push_back({"explicit", m, std::nullopt});
    }
    cases.push_back({"a subdomain of an excluded site", download("https://dl.blocked.test/a.zip"), CaptureReason::Site});
    {
        Message m = download("https://files.test/a.zip");
        // The referrer is trimmed and its scheme read in either case before its host is checked,
        // so a download from an allowed host is still left when the page is on an excluded site.
        m.referrer = "  HTTPS://www.blocked.test/page";
        cases.push_back({"from a page on an excluded site", m, CaptureReason::Site});
        // The excluded name appears in this text, but about: is no web address and so gives no
        // host to compare.
        m.referrer = "about:blocked.test";
        cases.push_back({"from a page that is no web page", m, std::nullopt});
    }
    cases.push_back({"an excluded address", download("https://files.test/private/a.zip"), CaptureReason::Address});
    cases.push_back({"a torrent by name", download("https://files.test/a.torrent"), CaptureReason::Torrents});
    {
        // One message is changed step by step through this block. Each push_back stores a copy, so
        // later edits don't reach earlier cases, but every case inherits what the ones before it
        // set.
        Message m = download("https://files.test/a.zip");
        m.mime = "application/x-bittorrent";
        cases.push_back({"a torrent by type", m, CaptureReason::Torrents});
        // The torrent type has to go first, or Torrents would still be the reason and the size
        // would never show.
        m.mime.reset();
        m.size = 1023;
        cases.push_back({"small", m, CaptureReason::Small});
        m.size = 1024;
        cases.push_back({"large enough", m, std::nullopt});
        // The first address is allowed; the host reached after the redirect is what brings the
        // Site reason.
        m.final_url = "https://cdn.blocked.test/a.zip";
        cases.push_back({"redirected to an excluded site", m, CaptureReason::Site});
        m.final_url = m.url;
        cases.push_back({"a final address equal to the address", m, std::nullopt});
        m.user_agent = "Firefox/121";
        cases.push_back({"an unticked browser", m, CaptureReason::Browser});
        m.filename = "C:\\Users\\me\\book.pdf";
        // Back to Chrome, because the Firefox agent of the previous case would give the Browser
        // reason again.
        m.user_agent = "Chrome/120";
        m.url = "https://files.test/get?id=1";
        cases.push_back({"the browser's file name counts", m, std::nullopt});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decide_download(c.message, rules), c.reason);
    }

    const Answer left = left_to_browser(CaptureReason::FileType);
    // The exact text is compared, so member order and spelling are part of the contract. The
    // reason appears twice, readable in "error" and as a hyphenated code in "declined". The raw
    // string needs its x delimiter because the JSON itself contains a bracket followed by a quote,
    // which would end a plain one.
    EXPECT_EQ(write_answer(left),
              R"x({"ok":false,"error":"left to the browser by Options (FileType)","why":"options","declined":"file-type"})x");
}

TEST(CaptureDecision, PageLinksKeepDownloadableOnesInAPartThatFits) {
    Message message;
    message.links = {"https://a.test/1.zip", "mailto:x@y", "FTP://b.test/2", "javascript:void(0)"};
    message.referrer = "";
    message.cookies = "k=v";
    message.user_agent = "UA";
    message.private_window = true;
    auto taken = decide_links(message);
    // The result holds either an answer for the browser or a request for the program. std::get
    // throws on the wrong one, so the assertion comes first.
    ASSERT_TRUE(std::holds_alternative<ipc::IpcRequest>(taken));
    const auto& request = std::get<ipc::IpcRequest>(taken);
    EXPECT_EQ(request.links, (std::vector<std::string>{"https://a.test/1.zip", "FTP://b.test/2"}));
    // An empty referrer is sent as no referrer at all.
    EXPECT_FALSE(request.referer.has_value());
    EXPECT_EQ(request.cookies, "k=v");
    EXPECT_TRUE(request.private_window);

    struct Case {
        std::vector<std::string> links;
        std::optional<ipc::LinksPart> part;
        std::optional<std::string> refused;
    };
    // Without a part, a list with no downloadable link is refused. With a part that fits, an empty
    // list passes, as the last row shows. A part that doesn't fit is refused even when its link is
    // good.
    const Case cases[] = {
        {{"mailto:x"}, std::nullopt, "no link Harvel downloads"},
        {{}, ipc::LinksPart{}, "a part of a page's links that doesn't fit"},
        {{"https://a.test/1"}, ipc::LinksPart{"b", 3, 3}, "a part of a page's links that doesn't fit"},
        {{}, ipc::LinksPart{"batch-1", 2, 3}, std::nullopt},
    };
    for (const Case& c : cases) {
        Message m;
        m.links = c.links;
        m.links_part = c.part;
        auto decided = decide_links(m);
        if (c.refused) {
            ASSERT_TRUE(std::holds_alternative<Answer>(decided));
            EXPECT_EQ(std::get<Answer>(decided), refusal(why_refused, *c.refused));
        } else {
            ASSERT_TRUE(std::holds_alternative<ipc::IpcRequest>(decided));
            EXPECT_EQ(std::get<ipc::IpcRequest>(decided).links_part, c.part);
        }
    }
}

TEST(CaptureDecision, PageVideoNeedsAWebPageAndTheButton) {
    CaptureRules rules = ipc::default_capture_rules();
    // This list names the sites where the button is off, not those where it is on.
    rules.video_panel_sites = "nobutton.test";
    Message message;
    message.video = true;
    message.url = "https://nobutton.test/watch";
    EXPECT_EQ(std::get<Answer>(decide_page(message, rules, "Google Chrome")),
              refusal(why_options, "the video button is off here"));
    // An explicit choice gets past the switched-off button.
    message.explicit_choice = true;
    EXPECT_TRUE(std::holds_alternative<ipc::IpcRequest>(decide_page(message, rules, "Google Chrome")));
    // The explicit choice is still set, yet the page is refused: it doesn't lift the address
    // check, which here wants the scheme in lower case.
    message.url = "HTTPS://v.test/watch";
    EXPECT_EQ(std::get<Answer>(decide_page(message, rules, "Google Chrome")), refusal(why_refused, "not an http(s) page"));

    message.url = "https://v.test/watch";
    // The page itself is allowed now; the referrer's host on the list is enough to turn the button
    // off.
    message.explicit_choice = false;
    message.referrer = "https://nobutton.test/";
    EXPECT_TRUE(std::holds_alternative<Answer>(decide_page(message, rules, "")));
    // A direct media file takes the place of the page as the video address. What the file was
    // fetched with outranks the message's own referrer: it is trimmed and used, while the
    // javascript: origin is dropped. A blank title is left out, and the plain url member stays
    // unset.
    message.referrer = "https://v.test/list";
    message.src = "https://media.test/v.mp4";
    message.direct = true;
    message.mime = "video/mp4";
    message.title = "  ";
    message.fetched_with = FetchedWith{"https://v.test/watch?t=1 ", "javascript:x"};
    auto decided = decide_page(message, rules, "");
    ASSERT_TRUE(std::holds_alternative<ipc::IpcRequest>(decided));
    const auto& request = std::get<ipc::IpcRequest>(decided);
    EXPECT_EQ(request.video_page, "https://media.test/v.mp4");
    EXPECT_EQ(request.referer, "https://v.test/watch?t=1");
    EXPECT_FALSE(request.origin.has_value());
    EXPECT_TRUE(request.video_direct);
    EXPECT_EQ(request.mime, "video/mp4");
    EXPECT_FALSE(request.video_title.has_value());
    EXPECT_FALSE(request.url.has_value());

    // A blob: address can't be fetched from outside the page, so the page's own address is sent
    // instead. The direct mark, the MIME type and the fetched-with referrer described the media
    // file, so they go with it, although the message still carries them.
    message.src = "blob:https://v.test/1";
    auto plain = std::get<ipc::IpcRequest>(decide_page(message, rules, ""));
    EXPECT_EQ(plain.video_page, "https://v.test/watch");
    EXPECT_EQ(plain.referer, "https://v.test/list");
    EXPECT_FALSE(plain.video_direct);
    EXPECT_FALSE(plain.mime.has_value());
}

}  // namespace
}  // namespace harvel::nmhost

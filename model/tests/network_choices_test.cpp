// The settings' network fields in the engine's terms: the DNS check and its
// sentences, the proxy for the program and for one download, connections
// and sign-ins per site, and the user's own agent.
#include <gtest/gtest.h>

#include "engine/dns/dns_provider.h"
#include "ipc/request.h"
#include "model/network/agent_choice.h"
#include "model/network/dns_choice.h"
#include "model/network/pac_scripts.h"
#include "model/network/proxy_choices.h"
#include "model/network/site_choices.h"
#include "model/settings/settings.h"
#include "model/settings/user_agent.h"

namespace harvel::model {
namespace {

using engine::DnsConfig;
using engine::ProxyChoice;

// The "#" keeps the port apart from an IPv6 address's own colons: ::1 with port 53 reads "::1#53".
std::string text_of(const engine::SocketAddress& address) {
    return address.ip.to_string() + "#" + std::to_string(address.port);
}

// The choice as one line, so that a table can say what it expects.
std::string describe(const std::expected<DnsConfig, std::string>& checked) {
    // A refused check holds no DnsConfig, so this return has to come before anything below
    // dereferences it.
    if (!checked) return "refused: " + checked.error();
    std::string text;
    // The lambda is compiled once for each mode the variant can hold. The if constexpr branches
    // are needed for that: a plain if would also compile mode.servers for System and fail. A mode
    // that matches none of the four branches would leave the text blank and show up as a mismatch
    // in the table.
    std::visit(
        [&](const auto& mode) {
            using Mode = std::decay_t<decltype(mode)>;
            if constexpr (std::is_same_v<Mode, DnsConfig::System>) text = "system";
            if constexpr (std::is_same_v<Mode, DnsConfig::Plain>) {
                text = "plain";
                for (const auto& server : mode.servers) text += " " + text_of(server);
            }
            if constexpr (std::is_same_v<Mode, DnsConfig::Tls>) {
                text = "tls " + mode.tls_name;
                for (const auto& server : mode.servers) text += " " + text_of(server);
            }
            if constexpr (std::is_same_v<Mode, DnsConfig::Https>) {
                text = "https " + mode.url;
                // Servers for DNS over HTTPS are bare IP addresses with no port of their own, so
                // they are printed without "#"; the port belongs to the URL.
                for (const auto& server : mode.servers) text += " " + server.to_string();
            }
        },
        checked->mode);
    // The brackets are printed even around a blank label, so a row also pins down that no label
    // was set. The fallback flag shows only when it is on.
    return text + " [" + checked->label + "]" + (checked->fallback ? " fallback" : "");
}

// Runs check_dns_choice on typed fields and compares the whole outcome as one line, so a wrong
// default port, label or flag fails the row just as a wrong mode does.
TEST(DnsChoice, FieldsBecomeAChoiceOrTheSentenceThatRefusesThem) {
    struct Case {
        DnsFields fields;
        std::string expected;
    };
    // Mode 0 and the unknown mode 7 both give the system's resolver and drop the typed servers;
    // for mode 0 the fallback flag goes too. A five-character NextDNS ID refuses the choice even
    // with quad9 as the provider. A server without a port gets 53 for plain DNS and 853 for TLS,
    // while a typed 5353 stays. Commas and spaces both separate servers, brackets around IPv6 are
    // removed, and a single unreadable address refuses the whole choice.
    const Case cases[] = {
        {{.mode = 0, .provider = "quad9", .servers = "1.1.1.1", .fallback = true}, "system []"},
        {{.mode = 7, .provider = "", .servers = "1.1.1.1"}, "system []"},
        {{.mode = 1, .provider = "nextdns"}, "refused: NextDNS isn't offered as plain DNS."},
        {{.mode = 2, .provider = "quad9", .nextdns_id = "abcde"},
         "refused: A NextDNS configuration ID is six letters and digits (0-9, a-f)."},
        {{.mode = 1, .provider = "", .servers = "1.1.1.1, 8.8.8.8:5353", .fallback = true},
         "plain 1.1.1.1#53 8.8.8.8#5353 [your DNS (plain DNS)] fallback"},
        {{.mode = 1, .provider = "", .servers = "[::1]"}, "plain ::1#53 [your DNS (plain DNS)]"},
        {{.mode = 1, .provider = "", .servers = "1.1.1.x"}, "refused: \"1.1.1.x\" isn't an IP address."},
        {{.mode = 2, .provider = "", .servers = " \t "}, "refused: Type at least one server address."},
        {{.mode = 2, .provider = "", .servers = "10.0.0.1", .tls_name = " dns.example "},
         "tls dns.example 10.0.0.1#853 [your DNS (DNS over TLS)]"},
        {{.mode = 2, .provider = "", .servers = "10.0.0.1", .tls_name = "  "},
         "refused: Type the name the server's certificate shows."},
        {{.mode = 3, .provider = "", .doh_url = "http://dns.example/q"},
         "refused: Type the server's https:// address."},
        {{.mode = 3, .provider = "", .doh_url = "https://"}, "refused: Type the server's https:// address."},
        // Any letter case of the scheme is taken, and handed on in lower case.
        {{.mode = 3, .provider = "", .doh_url = " HTTPS://dns.example/Q "},
         "https https://dns.example/Q [your DNS (DNS over HTTPS)]"},
        {{.mode = 3, .provider = "", .servers = "10.0.0.2 [::2]", .doh_url = "https://dns.example/q"},
         "https https://dns.example/q 10.0.0.2 ::2 [your DNS (DNS over HTTPS)]"},
        {{.mode = 3, .provider = "", .servers = "nope", .doh_url = "https://dns.example/q"},
         "refused: \"nope\" isn't an IP address."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(check_dns_choice(c.fields)), c.expected) << c.fields.provider << "|" << c.fields.servers;
    }
}

// The expected value is built with DnsConfig::from_provider from the same table entry, so the test
// holds when the provider's addresses change. What it fixes is the protocol, the fallback flag and
// the label, made of the display name and " (DNS over TLS)".
TEST(DnsChoice, AProviderRowGivesTheTablesChoiceUnderItsLabel) {
    const auto* quad9 = engine::find_dns_provider("quad9");
    ASSERT_NE(quad9, nullptr);
    auto checked = check_dns_choice({.mode = 2, .provider = "quad9", .fallback = true});
    // Stops here on a refusal, since *checked below needs a value.
    ASSERT_TRUE(checked.has_value()) << checked.error();
    EXPECT_EQ(*checked, DnsConfig::from_provider(*quad9, engine::DnsProtocol::Tls, "", true,
                                                 std::string(quad9->display_name) + " (DNS over TLS)"));
}

// dns_config has no way to report a refusal, unlike check_dns_choice. A server text that can't be
// read gives a default DnsConfig, and the fallback flag set here doesn't change that.
TEST(DnsChoice, RefusedSettingsUseTheSystemsResolver) {
    Settings settings;
    settings.dns_mode = 1;
    settings.dns_provider = "";
    settings.dns_servers = "not an address";
    settings.dns_fallback = true;
    EXPECT_EQ(dns_config(settings), DnsConfig{});
}

// Tries the modes in turn and takes Manual as the last one left. std::get throws
// std::bad_variant_access for anything else, so a mode added to ProxyChoice needs its own line
// above it. The http and https marks are printed separately because a manual proxy can serve one
// kind of address without the other.
std::string describe(const ProxyChoice& choice) {
    if (std::holds_alternative<ProxyChoice::None>(choice.mode)) return "none";
    if (std::holds_alternative<ProxyChoice::System>(choice.mode)) return "system";
    if (const auto* script = std::get_if<ProxyChoice::Script>(&choice.mode)) return "script " + *script->text;
    const auto& manual = std::get<ProxyChoice::Manual>(choice.mode);
    std::string text = "manual " + manual.address + (manual.http ? " http" : "") + (manual.https ? " https" : "");
    if (choice.login) text += " as " + choice.login->user + ":" + choice.login->password;
    return text;
}

TEST(ProxyChoices, EachModeOfTheSettings) {
    // Has to run before the table, whose script row finds this text by its address. The address is
    // kept with spaces around it and looked up without them, so the row also shows that they don't
    // count.
    keep_pac_script(" http://wpad.test/proxy.pac ", "function FindProxyForURL(){return 'DIRECT';}");
    struct Case {
        std::uint8_t mode;
        bool from_browser;
        std::string host, port, user, script;
        std::string expected;
    };
    const Case cases[] = {
        {0, false, "", "", "", "", "none"},
        {0, true, "", "", "", "", "system"},
        {9, false, "", "", "", "", "none"},
        {1, false, "", "", "", "", "system"},
        {2, false, "", "", "", "http://wpad.test/proxy.pac", "script function FindProxyForURL(){return 'DIRECT';}"},
        {2, false, "", "", "", "http://other.test/proxy.pac", "system"},
        {3, false, " socks5://10.0.0.1 ", "1080", "", "", "manual socks5://10.0.0.1:1080 http"},
        {3, false, "10.0.0.1", " ", "", "", "manual http://10.0.0.1 http"},
        {3, false, "10.0.0.1", "80x", "ann", "", "manual http://10.0.0.1:80x http as ann:pw"},
        {3, true, "  ", "1080", "ann", "", "system"},
        {3, false, "", "1080", "ann", "", "none"},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.proxy_mode = c.mode;
        settings.proxy_from_browser = c.from_browser;
        settings.proxy_host = c.host;
        settings.proxy_port = c.port;
        settings.proxy_user = c.user;
        // Set for all rows, yet the password is expected only in the one whose manual proxy has
        // the user ann.
        settings.proxy_pass = "pw";
        // proxy_https stays at its default here, which is why no expected line ends in " https".
        settings.proxy_http = true;
        settings.proxy_script = c.script;
        EXPECT_EQ(describe(proxy_choice(settings)), c.expected) << int(c.mode) << " " << c.host;
    }
}

// The same settings and requests are checked with proxy_from_browser on and then off. While it is
// on, an address or script from the request replaces the manual proxy of the settings, and a
// request that brings neither leaves that proxy in force.
TEST(ProxyChoices, TheBrowsersProxyCountsOnlyWhenTheSettingsFollowIt) {
    Settings settings;
    settings.proxy_mode = 3;
    settings.proxy_host = "10.0.0.1";
    ipc::IpcRequest by_address;
    by_address.proxy = "socks5://127.0.0.1:9050";
    ipc::IpcRequest by_script;
    by_script.proxy_pac = "function FindProxyForURL(){}";
    ipc::IpcRequest asks_login;
    asks_login.proxy_login = true;

    settings.proxy_from_browser = true;
    // The browser's address is used for both http and https, although the settings turn on
    // neither; the settings' own proxy two lines below carries no such mark.
    EXPECT_EQ(describe(proxy_for_request(settings, by_address)), "manual socks5://127.0.0.1:9050 http https");
    EXPECT_EQ(describe(proxy_for_request(settings, by_script)), "script function FindProxyForURL(){}");
    EXPECT_EQ(describe(proxy_for_request(settings, {})), "manual http://10.0.0.1");
    // The notice depends on the request asking for a proxy login, not on its naming a proxy:
    // by_address does name one and gets no notice.
    EXPECT_TRUE(browser_proxy_login_notice(settings, asks_login).has_value());
    EXPECT_FALSE(browser_proxy_login_notice(settings, by_address).has_value());

    // With the flag off, the request's address is passed over for the settings' own proxy, and a
    // request that asks for a login no longer causes a notice.
    settings.proxy_from_browser = false;
    EXPECT_EQ(describe(proxy_for_request(settings, by_address)), "manual http://10.0.0.1");
    EXPECT_FALSE(browser_proxy_login_notice(settings, asks_login).has_value());
}

// Covers the limits on the count and the matching of site exceptions, which replace the general
// maximum before the cap is applied.
TEST(SiteChoices, ConnectionsPerSiteWithinTheCap) {
    struct Case {
        std::uint32_t max;
        bool many;
        std::string address;
        std::uint32_t expected;
    };
    // The result is at least 1 and at most 32, or 128 with many_connections. So the exception of
    // 200 for files.test becomes 128 in one row and 32 in another, while 64 is cut to 32 only
    // without the flag. An address that can't be parsed gets the general maximum, here 8.
    const Case cases[] = {
        {0, false, "http://plain.test/f", 1},
        {64, false, "http://plain.test/f", 32},
        {64, true, "http://plain.test/f", 64},
        {8, true, "http://cdn.files.test/f", 128},
        {8, false, "http://FILES.test/f", 32},
        {8, false, "http://a.slow.test/f", 2},
        {8, false, "http://notfiles.test/f", 8},
        {8, false, "not an address", 8},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.max_connections = c.max;
        settings.many_connections = c.many;
        // The first pattern is typed with spaces, a scheme, "*.", a capital and a path, and still
        // stands for the host files.test. It covers that host and cdn.files.test but not
        // notfiles.test, because a match has to begin at a dot or at the whole name. Of the two
        // entries for a.slow.test the earlier wins, giving 2 and not 5.
        settings.conn_exceptions = {{" https://*.Files.test/any ", 200}, {"a.slow.test", 2}, {"a.slow.test", 5}};
        EXPECT_EQ(connections_for(settings, c.address), c.expected) << c.address;
    }
}

TEST(SiteChoices, TheFirstSignInWhoseHostAndPathMatch) {
    Settings settings;
    // Order decides: the entry with the path /files stands before the one for the whole host. Were
    // they swapped, cy's sign-in would match first and ann's would never be chosen.
    settings.site_logins = {{"files.test/files", "ann", "pw1"},
                            {"https://*.mirror.test//pub/", "bob", "pw2"},
                            {"files.test", "cy", "pw3"}};
    struct Case {
        std::string address;
        std::string expected;
    };
    // Host names ignore letter case but paths don't, so /Files/a.zip misses ann's entry and falls
    // to cy's. Repeated slashes count as one, both in the address and in the typed //pub/. The
    // scheme plays no part: bob's entry was typed with https and matches an ftp address.
    const Case cases[] = {
        {"http://files.test/files/a.zip", "ann:pw1"},
        {"http://FILES.test//files", "ann:pw1"},
        {"http://files.test/other", "cy:pw3"},
        {"http://files.test/Files/a.zip", "cy:pw3"},
        {"ftp://eu.mirror.test/pub/x", "bob:pw2"},
        {"http://mirror.test/x", ""},
        {"http://elsewhere.test/files/a.zip", ""},
    };
    for (const Case& c : cases) {
        const auto login = site_login_for(settings, c.address);
        EXPECT_EQ(login ? login->user + ":" + login->password : "", c.expected) << c.address;
    }
}

// custom_user_agent trims what was typed before judging it. The legacy text with spaces around it
// therefore still counts as no agent, and " Fetcher/2 " comes back without its spaces.
TEST(AgentChoice, BlankAndLegacyTextsAreNoAgentOfTheUsers) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"", std::nullopt},
        {"  \t", std::nullopt},
        {"  " + std::string(legacy_user_agent) + " ", std::nullopt},
        {" Fetcher/2 ", "Fetcher/2"},
    };
    for (const auto& [typed, expected] : cases) {
        Settings settings;
        settings.user_agent = typed;
        EXPECT_EQ(custom_user_agent(settings), expected) << typed;
    }
}

}  // namespace
}  // namespace harvel::model

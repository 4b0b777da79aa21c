// The Connection and Proxy pages' decisions and the DNS settings window's
// state without a window: the cap of "Allow more than 32 connections"
// turned off, the exceptions table with the learned limits, the DNS combo
// box's picks, the window's first state and its OK, "Get System"'s
// readings of the environment, the adapter entries and state line, and
// the window's test against unbound on loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/options/connection_choices.h"
#include "app/options/dns_edit.h"
#include "app/options/proxy_page_choices.h"
#include "app/options/sub_windows.h"
#include "engine/tests/rig/dns.h"
#include "model/network/proxy_choices.h"
#include "testing/unbound_fixture.h"

namespace harvel::app::options {
namespace {

using Learned = std::vector<std::pair<std::string, std::uint32_t>>;

// The typed text and the saved exceptions are capped in one call, because a count above 32 left in
// either would outlive the option that allowed it.
TEST(ManyConnections, TurningItOffCapsTheTypedCountAndEveryException) {
    struct Case {
        std::string typed;
        std::string capped;
    };
    // "+40" is read as the number 40 and becomes "32", and 33 is the first count to be lowered.
    // Text that is no number stays as typed, so the user can still correct it.
    for (const Case& c : std::vector<Case>{{"100", "32"}, {"+40", "32"}, {"33", "32"}, {"32", "32"},
                                           {"7", "7"}, {"abc", "abc"}, {"", ""}}) {
        model::Settings working;
        // One above the cap, one below it and one far above. They must come out as 32, 12 and 32
        // for each typed text, even for "abc" and the empty one.
        working.conn_exceptions = {{"a.example", 40}, {"b.example", 12}, {"c.example", 128}};
        std::string text = c.typed;
        cap_to_usual_connections(text, working);
        EXPECT_EQ(text, c.capped) << c.typed;
        EXPECT_EQ(working.conn_exceptions,
                  (std::vector<model::ConnectionException>{{"a.example", 32}, {"b.example", 12}, {"c.example", 32}}));
    }
}

TEST(ExceptionsTable, LearnedLimitsFollowTheUsersOwnUnlessTheyNameTheSameServer) {
    model::Settings working;
    working.conn_exceptions = {{"Mirror.Example", 4}};
    // The learned mirror.example with 3 is left out: the user's own entry names the same server in
    // other letter case, and its 4 is the limit that counts. What remains is one own row and one
    // learned row.
    const ExceptionRows rows = exception_rows(working, Learned{{"127.0.0.1", 2}, {"mirror.example", 3}});
    // The user's rows come first, so this count is also the index of the first learned row. An
    // index below it can be edited; one at or above it can't.
    EXPECT_EQ(rows.own, 1u);
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0], (std::vector<std::string>{"Mirror.Example", "4"}));
    EXPECT_EQ(rows.rows[1][0], "127.0.0.1");
    EXPECT_EQ(rows.rows[1][1], "2 (auto)");
}

TEST(ExceptionsTable, ALearnedRowCanBeNeitherEditedNorDeleted) {
    OptionsState state;
    state.working.conn_exceptions = {{"a.example", 4}};
    state.learned_host_limits = {{"127.0.0.1", 2}};
    state.exceptions_view.selected = 1;  // the learned row
    EXPECT_FALSE(valid_exception_selection(state));
    // Each way to edit or delete is tried at once on the learned row. No edit window may open, and
    // the user's own row next to it must not go in its place.
    act_on_exceptions(state, {.edit_clicked = true, .delete_clicked = true, .activated = true, .delete_pressed = true});
    EXPECT_FALSE(state.sub_window);
    EXPECT_EQ(state.working.conn_exceptions.size(), 1u);

    state.exceptions_view.selected = 0;
    // The same key on the user's own row does delete it, so the refusal above came from the row
    // and not from the key. The selection is cleared with it.
    act_on_exceptions(state, {.delete_pressed = true});
    EXPECT_TRUE(state.working.conn_exceptions.empty());
    EXPECT_FALSE(state.exceptions_view.selected);
}

TEST(DnsCombo, PicksSetTheProviderAndAWayItOffers) {
    const std::vector<std::string> rows = dns_choice_rows();
    // Row 0 is the system's DNS, rows 1 to 5 are the named providers and row 6 is the custom one.
    // The picks below use these positions.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows.front(), "The system's DNS");
    EXPECT_EQ(rows[5], "NextDNS");
    EXPECT_EQ(rows.back(), "Another DNS...");

    model::Settings working;
    working.dns_mode = model::dns_mode_plain;
    working.dns_provider = "google";
    EXPECT_EQ(dns_choice_shown(working), 2u);
    // The call returns true for a provider's row and false for the system's. The way is changed
    // here because plain DNS, set above, can't be kept with this provider; HTTPS takes its place.
    EXPECT_TRUE(pick_dns_choice(working, 5));  // NextDNS offers no plain DNS
    EXPECT_EQ(working.dns_provider, "nextdns");
    EXPECT_EQ(working.dns_mode, model::dns_mode_https);

    working.dns_mode = model::dns_mode_tls;
    // Cloudflare offers TLS, so the way already set is kept; a pick changes it when the provider
    // can't serve it.
    EXPECT_TRUE(pick_dns_choice(working, 1));
    EXPECT_EQ(working.dns_mode, model::dns_mode_tls);
    EXPECT_FALSE(pick_dns_choice(working, 0));  // the system's: the provider stays
    EXPECT_EQ(working.dns_mode, 0);
    EXPECT_EQ(working.dns_provider, "cloudflare");
    // The provider is still "cloudflare", yet row 0 is shown: mode 0 decides before the provider
    // is looked at.
    EXPECT_EQ(dns_choice_shown(working), 0u);
    // Mode 0 names no way to reach a server, so leaving the system's DNS has to set one, and that
    // is HTTPS.
    EXPECT_TRUE(pick_dns_choice(working, 6));
    EXPECT_EQ(working.dns_provider, "custom");
    EXPECT_EQ(working.dns_mode, model::dns_mode_https);
    EXPECT_EQ(dns_choice_shown(working), 6u);
}

TEST(DnsWindow, OpensOnTheSystemsDnsAsHttpsAndOkWritesTrimmedTexts) {
    model::Settings working;
    working.dns_mode = 0;
    // The window has no entry for the system's DNS, so mode 0 opens it on HTTPS. Any other mode,
    // such as TLS below, is shown as it is.
    EXPECT_EQ(dns_window_state(working).dns_mode, model::dns_mode_https);
    working.dns_mode = model::dns_mode_tls;
    DnsWindowState edit = dns_window_state(working);
    EXPECT_EQ(edit.dns_mode, model::dns_mode_tls);
    EXPECT_EQ(sub_window_frame(edit).id, "opt-dns");
    EXPECT_EQ(sub_window_frame(edit).width, 400);
    EXPECT_EQ(sub_window_frame(edit).height, 312);

    // The provider is picked in the combo box on the page, so OK must not write the window's copy
    // of it back. The settings keep "custom", set just before the call.
    edit.dns_provider = "ignored";
    edit.dns_mode = model::dns_mode_plain;
    // These texts carry blanks, a tab and a line break at their ends, as pasted text often does.
    // OK removes them at both ends before storing.
    edit.dns_servers = "  127.0.0.1:53 ";
    edit.dns_tls_name = " dns.test\n";
    edit.dns_doh_url = "\thttps://127.0.0.1/dns-query ";
    edit.dns_nextdns_id = " abc123 ";
    edit.dns_fallback = true;
    working.dns_provider = "custom";
    apply_sub_window(working, edit);
    EXPECT_EQ(working.dns_provider, "custom");
    EXPECT_EQ(working.dns_mode, model::dns_mode_plain);
    EXPECT_EQ(working.dns_servers, "127.0.0.1:53");
    EXPECT_EQ(working.dns_tls_name, "dns.test");
    EXPECT_EQ(working.dns_doh_url, "https://127.0.0.1/dns-query");
    EXPECT_EQ(working.dns_nextdns_id, "abc123");
    EXPECT_TRUE(working.dns_fallback);
}

TEST(DnsWindow, ResultLineAndWaysFollowTheCheckAndTheProvider) {
    DnsWindowState edit;
    edit.dns_provider = "nextdns";
    edit.dns_mode = model::dns_mode_plain;
    EXPECT_FALSE(dns_way_offered(edit, model::dns_mode_plain));
    EXPECT_TRUE(dns_way_offered(edit, model::dns_mode_tls));
    // The check gives either a usable choice or the sentence that says what is wrong. The result
    // line shows that sentence as a warning, and Test stays disabled as there is nothing valid to
    // ask.
    const auto refused = model::check_dns_choice(dns_fields_of(edit));
    EXPECT_EQ(dns_result_line(edit, refused), (DnsResultLine{"NextDNS isn't offered as plain DNS.", true}));
    EXPECT_FALSE(dns_test_enabled(edit, refused.has_value()));

    edit.dns_provider = "custom";
    edit.dns_mode = model::dns_mode_tls;
    edit.dns_servers = "127.0.0.1";
    // A custom server given by its address alone has no name to compare with its certificate, so
    // TLS needs one typed. Adding it below is enough to make the choice valid.
    EXPECT_EQ(dns_result_line(edit, model::check_dns_choice(dns_fields_of(edit))),
              (DnsResultLine{"Type the name the server's certificate shows.", true}));
    edit.dns_tls_name = "dns.test";
    const auto valid = model::check_dns_choice(dns_fields_of(edit));
    ASSERT_TRUE(valid);
    // A valid choice that hasn't been tested has nothing to report, so there is no line at all.
    EXPECT_EQ(dns_result_line(edit, valid), std::nullopt);
    EXPECT_TRUE(dns_test_enabled(edit, true));

    // An empty slot stands for a test still running: the line says "Asking..." and a second test
    // can't start. Filling it ends the test, shows the answer as a warning because its flag is
    // false, and enables the button again.
    edit.test = launch::DnsTestSlot::make_empty();
    EXPECT_EQ(dns_result_line(edit, valid), (DnsResultLine{"Asking...", false}));
    EXPECT_FALSE(dns_test_enabled(edit, true));
    edit.test->fill({"no answer", false});
    EXPECT_EQ(dns_result_line(edit, valid), (DnsResultLine{"no answer", true}));
    EXPECT_TRUE(dns_test_enabled(edit, true));
}

class DnsWindowTest : public ::testing::Test {
protected:
    // A new server for each test, with one known address in its zone, so a test may stop it
    // without harming another. If it doesn't start, the failed assertion here keeps the test body
    // from running with a null server.
    void SetUp() override {
        auto started = testing::UnboundServer::start(
            {.records = engine::test::test_zone({"example.com. 3600 IN A 93.184.216.34"})});
        ASSERT_TRUE(started) << started.error();
        server = std::move(*started);
    }

    // "Test" pressed on the window's fields, then its line once answered.
    DnsResultLine tested(DnsWindowState& edit) {
        const auto checked = model::check_dns_choice(dns_fields_of(edit));
        // The error text is read just when the check failed, as the message is built on failure
        // alone. The plain return after it is needed because EXPECT_TRUE doesn't leave the
        // function.
        EXPECT_TRUE(checked) << checked.error();
        if (!checked) return {};
        // No window has to be woken, so the wake function is empty and the loop below looks for
        // the end of the test by itself.
        start_dns_test(edit, *checked, WakeFunction(nullptr));
        EXPECT_EQ(dns_result_line(edit, checked)->text.empty(), false);
        // Waits for at most 3000 turns of 10 ms, about 30 seconds. A test still running then
        // leaves the "Asking..." line, which neither caller accepts.
        for (int i = 0; i < 3000 && dns_test_running(edit); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return dns_result_line(edit, checked).value_or(DnsResultLine{});
    }

    std::unique_ptr<testing::UnboundServer> server;
};

TEST_F(DnsWindowTest, TestAnswersThroughTheTypedServerThenFailsOnceItIsGone) {
    DnsWindowState edit;
    edit.dns_provider = "custom";
    edit.dns_mode = model::dns_mode_plain;
    // The server runs on a port of its own, so the port has to be part of the typed address;
    // without it the question would go to the usual DNS port.
    edit.dns_servers = "127.0.0.1:" + std::to_string(server->tcp_port());
    const DnsResultLine answered = tested(edit);
    EXPECT_FALSE(answered.warning) << answered.text;
    EXPECT_EQ(answered.text.rfind("Answered in ", 0), 0u) << answered.text;
    EXPECT_TRUE(answered.text.ends_with(" ms: 93.184.216.34")) << answered.text;

    server->stop();
    // The fields are the same as before, so the stopped server is the sole difference. The line
    // must also be a new one: finding "Answered" in it would mean the first result was still
    // shown.
    const DnsResultLine failed = tested(edit);
    EXPECT_TRUE(failed.warning);
    EXPECT_FALSE(failed.text.empty());
    EXPECT_EQ(failed.text.find("Answered"), std::string::npos) << failed.text;
}

// The variables "Get System" reads, restored after each case.
class ProxyEnvironment : public ::testing::Test {
protected:
    static constexpr const char* names[] = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY",
                                            "no_proxy",   "NO_PROXY",   "REQUEST_METHOD"};
    void SetUp() override {
        for (const char* name : names) {
            // The value is copied into a string before the variable is removed, since the pointer
            // from getenv may not stay valid after that. A variable that isn't set gets no entry,
            // which tells TearDown to leave it unset.
            if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        // Removes all the names first and then puts the saved ones back, so a variable set by a
        // case but absent before doesn't stay in the process for later tests.
        for (const char* name : names) ::unsetenv(name);
        for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(ProxyEnvironment, GetSystemTakesAHostWithAnExplicitPortOnly) {
    struct Case {
        std::optional<std::string> http_proxy;
        std::optional<std::string> no_proxy;
        std::optional<SystemProxy> read;
    };
    const std::vector<Case> cases{
        {"http://h:8080", std::nullopt, SystemProxy{"h", "8080"}},
        {"h:8080", std::nullopt, SystemProxy{"h", "8080"}},
        {"http://h", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
        {"http://h:8080", "*", std::nullopt},
        {"http://[::1]:3128/", std::nullopt, SystemProxy{"::1", "3128"}},
    };
    // Both variables are cleared at the start of each turn; otherwise the "*" of one case would
    // also hide the proxy of the next.
    for (const Case& c : cases) {
        ::unsetenv("http_proxy");
        ::unsetenv("no_proxy");
        if (c.http_proxy) ::setenv("http_proxy", c.http_proxy->c_str(), 1);
        if (c.no_proxy) ::setenv("no_proxy", c.no_proxy->c_str(), 1);
        EXPECT_EQ(read_system_proxy(), c.read) << c.http_proxy.value_or("unset");
    }
}

TEST(GetSystem, FillsTheManualProxyOrChangesNothing) {
    model::Settings working;
    working.proxy_user = "me";
    working.proxy_ftp = true;
    model::Settings untouched = working;
    // With nothing found in the environment the whole settings object stays equal to its copy, so
    // a proxy the user typed earlier isn't lost.
    apply_system_proxy(working, std::nullopt);
    EXPECT_EQ(working, untouched);
    // Switches to the manual mode and turns the proxy on for HTTP and HTTPS. The user name and the
    // FTP choice aren't part of what was read, so they keep their values.
    apply_system_proxy(working, SystemProxy{"127.0.0.1", "3128"});
    EXPECT_EQ(working.proxy_mode, model::proxy_mode_manual);
    EXPECT_EQ(working.proxy_host, "127.0.0.1");
    EXPECT_EQ(working.proxy_port, "3128");
    EXPECT_TRUE(working.proxy_http && working.proxy_https);
    EXPECT_EQ(working.proxy_user, "me");
    EXPECT_TRUE(working.proxy_ftp);
}

// Addresses are given as text and parsed here; a mistyped one throws and fails the test. An
// adapter with neither kind of address is what the tests below treat as not connected.
engine::NetAdapter adapter(std::string name, std::vector<std::string> v4, std::vector<std::string> v6 = {}) {
    engine::NetAdapter out{.name = std::move(name)};
    for (const std::string& a : v4) out.ipv4.push_back(asio::ip::make_address_v4(a));
    for (const std::string& a : v6) out.ipv6.push_back(asio::ip::make_address_v6(a));
    return out;
}

TEST(AdapterEntries, NamesCompareWithoutCaseAndAMissingChoiceGetsItsOwnEntry) {
    // One adapter with an IPv4 address, one with just an IPv6 address and one with none, which is
    // listed but marked "not connected".
    const std::vector<engine::NetAdapter> adapters{adapter("eth0", {"192.168.1.5"}),
                                                   adapter("wg0", {}, {"fd00::2"}), adapter("dummy0", {})};
    // The stored name is trimmed and compared without case, so " ETH0 " finds eth0. Entry 0 is
    // "Any", which puts the first adapter at 1.
    const AdapterEntries listed = adapter_entries(adapters, " ETH0 ");
    EXPECT_EQ(listed.entries, (std::vector<AdapterEntry>{{"Any (the system chooses)", ""},
                                                         {"eth0 \u2014 192.168.1.5", "eth0"},
                                                         {"wg0 \u2014 fd00::2", "wg0"},
                                                         {"dummy0 (not connected)", "dummy0"}}));
    EXPECT_EQ(listed.chosen, 1u);
    EXPECT_EQ(adapter_entries(adapters, "").chosen, 0u);

    // A chosen adapter that is gone, such as one unplugged, still gets an entry, so the choice
    // stays visible and isn't silently turned into "Any". It goes after "Any" and the three
    // adapters, at index 4.
    const AdapterEntries missing = adapter_entries(adapters, "usb0");
    ASSERT_EQ(missing.entries.size(), 5u);
    EXPECT_EQ(missing.entries.back(), (AdapterEntry{"usb0 (not connected)", "usb0"}));
    EXPECT_EQ(missing.chosen, 4u);

    EXPECT_EQ(adapter_state("", adapters), (AdapterState{"Each connection takes the system's route.", false}));
    EXPECT_EQ(adapter_state("ETH0", adapters),
              (AdapterState{"Every connection goes through it, from 192.168.1.5.", false}));
    // An adapter present without an address and one that is missing, below, give the same warning,
    // since neither can carry a connection.
    EXPECT_EQ(adapter_state("dummy0", adapters),
              (AdapterState{"dummy0 is not connected: nothing is downloaded until it is back.", true}));
    EXPECT_EQ(adapter_state("usb0", adapters),
              (AdapterState{"usb0 is not connected: nothing is downloaded until it is back.", true}));
}

TEST(AdapterListing, ListedAgainOnlyOnceTwoSecondsHavePassed) {
    OptionsState state;
    int listings = 0;
    // Stands in for the system's listing and counts its calls. The count goes into the adapter's
    // name, so the list kept at the end tells which call it came from.
    const AdapterLister lister = [&listings] {
        ++listings;
        return std::vector<engine::NetAdapter>{adapter("eth" + std::to_string(listings), {})};
    };
    // The time is passed in, so the two seconds are tested by adding to a fixed point and no real
    // waiting is needed.
    const auto start = std::chrono::steady_clock::time_point{std::chrono::hours(1)};
    refresh_adapters(state, start, lister);
    refresh_adapters(state, start + std::chrono::milliseconds(1999), lister);
    EXPECT_EQ(listings, 1);
    // Exactly two seconds is enough. They count from the last real listing: had the call at 1999
    // ms moved the time on, this one would be 1 ms later and list nothing.
    refresh_adapters(state, start + std::chrono::seconds(2), lister);
    EXPECT_EQ(listings, 2);
    ASSERT_TRUE(state.adapters);
    EXPECT_EQ(state.adapters->front().name, "eth2");
}

}  // namespace
}  // namespace harvel::app::options

// Choosing a network adapter: the system's list, a choice turned into a
// binding, the addresses and servers it lets through, and loopback hosts.

#include "engine/tests/rig/basics.h"
#include "engine/net/adapter_binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/adapter_rules.h"
#include "engine/net/local_address.h"
#include "engine/net/net_adapter.h"
#include "engine/net/route_error_debug.h"

using namespace harvel::engine;
using harvel::engine::test::ip;

namespace {

// make_address_v4 without an error code throws on text it cannot parse, so a mistyped literal ends
// the test instead of comparing a wrong address.
asio::ip::address_v4 v4(const char* text) {
    return asio::ip::make_address_v4(text);
}
asio::ip::address_v6 v6(const char* text) {
    return asio::ip::make_address_v6(text);
}

// With no address, the item keeps only its name and index, like a listing row for an adapter that
// has none.
InterfaceAddress entry(std::string name, std::uint32_t index, const char* address = nullptr) {
    InterfaceAddress item{.name = std::move(name), .index = index};
    if (address != nullptr) item.address = ip(address);
    return item;
}

// The adapters of a computer with a wired card, a Wi-Fi card that only got
// a self-assigned address, and a VPN with IPv6 only.
std::vector<NetAdapter> sample_adapters() {
    // Order matters here. Tests pick entries by position and expect the first match of a family,
    // and wg0 lists fd00::9 ahead of its global address so that a preference between the two shows
    // up. The last name starts with a non-ASCII letter, for the case folding check.
    return {
        NetAdapter{.name = "Ethernet",
                   .ipv4 = {v4("192.168.1.5")},
                   .ipv6 = {v6("2001:db8::5")},
                   .link_local = {ip("169.254.3.4"), ip("fe80::1")},
                   .index = 4},
        NetAdapter{.name = "Wi-Fi", .link_local = {ip("169.254.7.7")}, .index = 7},
        NetAdapter{.name = "wg0", .ipv6 = {v6("fd00::9"), v6("2001:db8:9::1")}, .index = 9},
        NetAdapter{.name = "\xC3\x89thernet", .ipv4 = {v4("10.0.0.2")}, .index = 11},
    };
}

// Label, name and index are fixed, so two results differ only by address; the equality test relies
// on that.
AdapterBinding bound_v4(const char* address) {
    return AdapterBinding::bound(
        BoundAdapter{.label = "eth0", .name = "eth0", .index = 2, .ipv4 = v4(address)});
}

// The binding has no IPv4 address at all, which makes IPv6 its local family.
AdapterBinding bound_v6(const char* address) {
    return AdapterBinding::bound(
        BoundAdapter{.label = "wg0", .name = "wg0", .index = 9, .ipv6 = v6(address)});
}

// Folds success and refusal into one string, so a table row can state either. Refusals are
// compared by their full message, label included.
std::string outcome(const std::expected<void, AdapterError>& result) {
    return result ? "allowed" : result.error().text();
}

}  // namespace

// Rows are grouped by name in order of first appearance, so Ethernet comes before empty although
// their rows are interleaved. Loopback and unspecified addresses listed under Ethernet are dropped
// without dropping the adapter.
TEST(AdapterListing, SortsAddressesAndSkipsWhatCannotBeBound) {
    const std::vector<InterfaceAddress> listing = {
        entry("lo", 1),
        entry("lo", 1, "127.0.0.1"),
        entry("Ethernet", 4),
        entry("empty", 5),
        entry("Ethernet", 4, "192.168.1.5"),
        entry("Ethernet", 4, "169.254.3.4"),
        entry("Ethernet", 4, "fe80::1%4"),
        entry("Ethernet", 4, "2001:db8::5"),
        entry("Ethernet", 4, "127.0.0.9"),
        entry("Ethernet", 4, "0.0.0.0"),
        entry("Ethernet", 4, "::"),
        entry("Ethernet", 4, "::1"),
        // A second adapter under the same name joins the first, which
        // keeps its index.
        entry("Ethernet", 8, "192.168.2.5"),
    };
    // Both lo rows need the flag. The first has no address to betray it and would otherwise look
    // just like the "empty" row, which is kept.
    std::vector<InterfaceAddress> with_loopback_flag = listing;
    with_loopback_flag[0].loopback = with_loopback_flag[1].loopback = true;

    const auto adapters = adapters_from_listing(with_loopback_flag);

    // An assertion that stops the test, because the lines below index both elements.
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters[0], (NetAdapter{.name = "Ethernet",
                                       .ipv4 = {v4("192.168.1.5"), v4("192.168.2.5")},
                                       .ipv6 = {v6("2001:db8::5")},
                                       .link_local = {ip("169.254.3.4"), ip("fe80::1")},
                                       .index = 4}));
    // An adapter without any address is still listed, with its lists empty.
    EXPECT_EQ(adapters[1], (NetAdapter{.name = "empty", .index = 5}));
}

// Runs against the machine's own adapters, so it can only check rules that hold everywhere. With
// no adapter but loopback the loop has nothing to check and the test passes.
TEST(AdapterListing, TheRealListHoldsNoLoopback) {
    for (const NetAdapter& adapter : list_adapters()) {
        EXPECT_NE(adapter.name, "lo");
        // The system numbers interfaces from 1; 0 means no interface, so it could not be bound to.
        EXPECT_NE(adapter.index, 0u) << adapter.name;
        for (const auto& address : adapter.ipv4) EXPECT_FALSE(is_loopback_ip(address));
        for (const auto& address : adapter.ipv6) {
            EXPECT_FALSE(address.is_loopback());
            // Link-local addresses must be kept apart from ipv4 and ipv6, since choosing an
            // adapter by name draws its addresses from those two lists.
            EXPECT_FALSE(address.is_link_local());
        }
    }
}

// A choice is trimmed, then matched as an adapter name or as one of its addresses. A name yields
// an address of each family the adapter has; an address yields that one alone, and the label gains
// it in parentheses so that errors show what was picked.
TEST(FindAdapter, TurnsTheChoiceIntoABinding) {
    struct Case {
        const char* choice;
        AdapterBinding expected;
    };
    const Case cases[] = {
        {"  ethernet\t", AdapterBinding::bound({.label = "Ethernet",
                                                .name = "Ethernet",
                                                .index = 4,
                                                .ipv4 = v4("192.168.1.5"),
                                                .ipv6 = v6("2001:db8::5")})},
        {"2001:db8::5", AdapterBinding::bound({.label = "Ethernet (2001:db8::5)",
                                               .name = "Ethernet",
                                               .index = 4,
                                               .ipv6 = v6("2001:db8::5")})},
        {"169.254.3.4", AdapterBinding::bound({.label = "Ethernet (169.254.3.4)",
                                               .name = "Ethernet",
                                               .index = 4,
                                               .ipv4 = v4("169.254.3.4")})},
        {"fe80::1", AdapterBinding::bound({.label = "Ethernet (fe80::1)",
                                           .name = "Ethernet",
                                           .index = 4,
                                           .ipv6 = v6("fe80::1")})},
        // Only a self-assigned address: the adapter is there but unusable,
        // named as the system spells it.
        {"WI-FI", AdapterBinding::missing("Wi-Fi")},
        // A global IPv6 address wins over a unique local one listed first.
        {"WG0", AdapterBinding::bound(
                    {.label = "wg0", .name = "wg0", .index = 9, .ipv6 = v6("2001:db8:9::1")})},
        {"Ethernett ", AdapterBinding::missing("Ethernett")},
        {"192.168.1.6", AdapterBinding::missing("192.168.1.6")},
        // Case folding is ASCII only.
        {"\xC3\xA9thernet", AdapterBinding::missing("\xC3\xA9thernet")},
        {"", AdapterBinding::none()},
        {" \t ", AdapterBinding::none()},
    };
    const auto adapters = sample_adapters();
    for (const Case& c : cases) {
        // The quotes in the failure message make blank choices and stray spaces visible.
        EXPECT_EQ(find_adapter(c.choice, adapters), c.expected) << '"' << c.choice << '"';
    }
}

// With no adapters to search, a named choice must become missing and not none: none lets traffic
// through on any route, while missing refuses it. Only a blank choice stays none.
TEST(FindAdapter, AFailedListingLeavesEveryChoiceMissing) {
    EXPECT_EQ(find_adapter(" eth0 ", {}), AdapterBinding::missing("eth0"));
    EXPECT_EQ(find_adapter("", {}), AdapterBinding::none());
}

TEST(AdapterBindingEquality, ComparesRecordsByTheirFields) {
    const AdapterBinding first = bound_v4("192.0.2.2");
    const AdapterBinding copy = first;
    EXPECT_EQ(copy.bound_adapter(), first.bound_adapter());  // shared, not copied
    EXPECT_EQ(copy, first);
    // Built separately, so this equality can only come from comparing the fields, not from sharing
    // one record.
    EXPECT_EQ(bound_v4("192.0.2.2"), first);
    EXPECT_NE(bound_v4("192.0.2.3"), first);
    // Same adapter and address, but another label: that alone makes the bindings unequal.
    EXPECT_NE(
        AdapterBinding::bound(
            {.label = "eth0 (192.0.2.2)", .name = "eth0", .index = 2, .ipv4 = v4("192.0.2.2")}),
        first);
    // Finding an adapter ignores ASCII case; comparing two bindings does not.
    EXPECT_NE(AdapterBinding::missing("eth0"), AdapterBinding::missing("ETH0"));
    // Even with an empty name, missing remains a refusal and must not be mistaken for having no
    // binding.
    EXPECT_NE(AdapterBinding::missing(""), AdapterBinding::none());
}

// For a bound adapter this is the label rather than the adapter's name, so a choice made by
// address reads "Ethernet (2001:db8::5)".
TEST(AdapterBindingName, IsTheLabelErrorsCarry) {
    EXPECT_EQ(AdapterBinding::none().name(), std::nullopt);
    EXPECT_EQ(AdapterBinding::missing("Wi-Fi").name(), "Wi-Fi");
    EXPECT_EQ(find_adapter("2001:db8::5", sample_adapters()).name(), "Ethernet (2001:db8::5)");
}

// A binding has one local family: IPv4 when it holds an IPv4 address, otherwise IPv6. Ethernet
// chosen by name holds both, so its IPv6 targets are refused; choosing its IPv6 address turns that
// around.
TEST(AdapterBindingForIp, LetsThroughOnlyTheLocalFamilyAndLoopback) {
    const auto ethernet = find_adapter("Ethernet", sample_adapters());
    const auto ethernet_v6 = find_adapter("2001:db8::5", sample_adapters());
    const auto wifi = find_adapter("Wi-Fi", sample_adapters());
    struct Case {
        // A reference, so the bindings must outlive the array. The named ones are declared before
        // it, and a temporary in a row lives as long as the array because brace initialization of
        // an aggregate extends its lifetime.
        const AdapterBinding& binding;
        const char* target;
        std::string expected;
    };
    const Case cases[] = {
        {ethernet, "203.0.113.7", "allowed"},
        {ethernet, "2001:db8::1",
         "2001:db8::1 can't be reached through Ethernet: it has no address of that kind (IPv4 "
         "or IPv6)"},
        {ethernet_v6, "2001:db8::1", "allowed"},
        {ethernet_v6, "203.0.113.7",
         "203.0.113.7 can't be reached through Ethernet (2001:db8::5): it has no address of that "
         "kind (IPv4 or IPv6)"},
        {ethernet, "127.0.0.5", "allowed"},
        {ethernet, "::1", "allowed"},
        {ethernet_v6, "127.0.0.1", "allowed"},
        {ethernet, "::ffff:127.0.0.1",
         "::ffff:127.0.0.1 can't be reached through Ethernet: it has no address of that kind "
         "(IPv4 or IPv6)"},
        {wifi, "203.0.113.7", "the network adapter Wi-Fi is not connected"},
        {wifi, "127.0.0.1", "the network adapter Wi-Fi is not connected"},
        {AdapterBinding::none(), "2001:db8::1", "allowed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(adapter_binding_for_ip(c.binding, ip(c.target))), c.expected) << c.target;
    }
}

// A host name passes because its family is unknown until it is resolved; a literal address can be
// judged at once.
TEST(AdapterBindingForUrl, ChecksLiteralsBeforeAnyLookup) {
    const auto ethernet = find_adapter("Ethernet", sample_adapters());
    const auto missing = AdapterBinding::missing("Wi-Fi");
    struct Case {
        const AdapterBinding& binding;
        const char* host;
        std::string expected;
    };
    // The bracketed literal appears without its brackets in the message. An empty host gives
    // nothing to judge and passes, unless the adapter is missing: that is refused before the host
    // matters.
    const Case cases[] = {
        {ethernet, "example.com", "allowed"},
        {ethernet, "203.0.113.7", "allowed"},
        {ethernet, "[2001:db8::1]",
         "2001:db8::1 can't be reached through Ethernet: it has no address of that kind (IPv4 "
         "or IPv6)"},
        {ethernet, "[::1]", "allowed"},
        {ethernet, "", "allowed"},
        {missing, "example.com", "the network adapter Wi-Fi is not connected"},
        {missing, "", "the network adapter Wi-Fi is not connected"},
        {AdapterBinding::none(), "[2001:db8::1]", "allowed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(adapter_binding_for_url(c.binding, c.host)), c.expected) << c.host;
    }
}

// Filtering keeps the given order, and both loopback servers stay under either family, since they
// are reached without leaving the computer.
TEST(ServersForAdapter, KeepsLoopbackAndTheLocalFamilyInOrder) {
    const std::vector<asio::ip::address> servers = {ip("198.51.100.53"), ip("2001:db8::53"),
                                                    ip("127.0.0.1"), ip("::1")};
    EXPECT_EQ(servers_for_adapter(bound_v4("192.0.2.2"), servers),
              (std::vector{ip("198.51.100.53"), ip("127.0.0.1"), ip("::1")}));
    EXPECT_EQ(servers_for_adapter(bound_v6("2001:db8::2"), servers),
              (std::vector{ip("2001:db8::53"), ip("127.0.0.1"), ip("::1")}));
    EXPECT_EQ(servers_for_adapter(AdapterBinding::none(), servers), servers);
    // A missing adapter does not empty the list here. Refusing it is left to the checks on
    // addresses and hosts.
    EXPECT_EQ(servers_for_adapter(AdapterBinding::missing("eth0"), servers), servers);
}

// There is room for one local address only, so an adapter with both families gives its IPv4 one.
TEST(BuilderLocalAddress, FollowsTheBindingUnlessTheFirstHopIsThisComputer) {
    const auto both = find_adapter("Ethernet", sample_adapters());
    EXPECT_EQ(builder_local_address(both, false).value(), ip("192.168.1.5"));
    EXPECT_EQ(builder_local_address(bound_v6("2001:db8::2"), false).value(), ip("2001:db8::2"));
    // A first hop on this computer leaves the address unset, as a loopback target is never bound
    // to an adapter.
    EXPECT_EQ(builder_local_address(both, true).value(), std::nullopt);
    EXPECT_EQ(builder_local_address(AdapterBinding::none(), false).value(), std::nullopt);
    // The missing adapter is an error even with a loopback first hop, so a local hop cannot hide
    // that the chosen adapter is gone.
    const auto missing = builder_local_address(AdapterBinding::missing("Wi-Fi"), true);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), AdapterError{AdapterError::Down{"Wi-Fi"}});
}

// Decided from the text alone, without a lookup.
TEST(IsLoopbackHost, KnowsOnlyThisComputersOwnNames) {
    struct Case {
        const char* host;
        bool loopback;
    };
    const Case cases[] = {
        {"[::1]", true},
        {"::1", true},
        {"LOCALHOST", true},
        {"localhost", true},
        {"127.8.9.10", true},
        {"[[127.0.0.1]]", true},
        {"localhost.", false},
        {"my.localhost", false},
        {"0.0.0.0", false},
        {"::", false},
        {"::ffff:127.0.0.1", false},
        {"128.0.0.1", false},
        {"127.1", false},
        {"", false},
        {"[]", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_loopback_host(c.host), c.loopback) << c.host;
}

TEST(LocalAddressToward, FallsBackToTheFirstAdapterOfTheFamily) {
    const auto adapters = sample_adapters();
    EXPECT_EQ(first_adapter_address(ip("192.0.2.1"), adapters), std::optional(ip("192.168.1.5")));
    EXPECT_EQ(first_adapter_address(ip("2001:db8::1"), adapters), std::optional(ip("2001:db8::5")));
    // Wi-Fi has only a link-local IPv4 address, which is never answered.
    const std::vector<NetAdapter> no_ipv4 = {adapters[1], adapters[2]};
    EXPECT_EQ(first_adapter_address(ip("192.0.2.1"), no_ipv4), std::nullopt);
    // Here the first listed address wins, so fd00::9 is given although a global one follows it;
    // find_adapter would pick 2001:db8:9::1 from the same entry.
    EXPECT_EQ(first_adapter_address(ip("2001:db8::1"), no_ipv4), std::optional(ip("fd00::9")));
}

// The hook is shared by the whole process and the first one installed stays, so a later
// installation changes nothing, in this test or in one that runs after it.
TEST(LocalAddressToward, AsksTheFirstInstalledHookOnly) {
    set_local_address_hook([](const asio::ip::address& destination) {
        return destination.is_v4() ? std::optional(ip("10.1.2.3")) : std::nullopt;
    });
    set_local_address_hook([](const asio::ip::address&) { return std::optional(ip("10.9.9.9")); });
    EXPECT_EQ(local_address_toward(ip("192.0.2.1")), std::optional(ip("10.1.2.3")));
    // An empty reply from the hook is final: the second hook is not asked and no adapter's address
    // is put in its place.
    EXPECT_EQ(local_address_toward(ip("2001:db8::1")), std::nullopt);
}

// The label is printed first although it is the later field, and text is quoted while an address
// is not.
TEST(RouteErrorDebug, NamesTheReasonAndItsFields) {
    EXPECT_EQ(debug_text(AdapterError{AdapterError::Family{.ip = "::1", .label = "eth0"}}),
              "Family { label: \"eth0\", ip: ::1 }");
    EXPECT_EQ(debug_text(AdapterError{AdapterError::NotSupported{.what = "FTP", .label = "wg0"}}),
              "NotSupported { label: \"wg0\", what: \"FTP\" }");
}

// The redirect rules of a download's client, one redirect at a time: Drive
// hops stop, a body download tracks which addresses it reaches as a GET,
// and a binding refuses what the adapter cannot reach or a local server
// sending the download off this computer.
#include <gtest/gtest.h>

#include "engine/net/adapter_binding.h"
#include "engine/request/download_context.h"
#include "engine/request/redirect_rules.h"
#include "engine/tests/rig/basics.h"

namespace harvel::engine {
namespace {

using test::url_of;


RedirectAction::Kind decide(const RedirectPolicy& policy, std::uint16_t status,
                            const std::vector<Url>& visited, const Url& next) {
    return policy(RedirectStep{.status = status, .next = next, .visited = visited}).kind;
}

AdapterBinding loopback_adapter() {
    const NetAdapter lo{.name = "lo", .ipv4 = {asio::ip::make_address_v4("127.0.0.1")}, .index = 1};
    return find_adapter("lo", std::span(&lo, 1));
}

TEST(DownloadRedirects, TheDefaultRuleStopsOnlyBetweenDriveHostsOnOnePort) {
    using Kind = RedirectAction::Kind;
    struct Case {
        const char* from;
        const char* to;
        Kind expected;
    };
    const Case cases[] = {
        {"https://drive.google.com/uc?id=1", "https://drive.usercontent.google.com/d", Kind::Stop},
        {"https://docs.google.com/a", "https://drive.google.com/b", Kind::Stop},
        {"https://drive.google.com/a", "https://drive.google.com/b", Kind::Follow},  // same host
        {"https://drive.google.com/a", "https://drive.usercontent.google.com:8443/b", Kind::Follow},
        {"https://drive.google.com/a", "https://example.com/b", Kind::Follow},
        {"http://files.test/a", "http://other.test/b", Kind::Follow},
    };
    const RedirectPolicy policy = default_redirect_policy();
    for (const Case& c : cases) {
        EXPECT_EQ(decide(policy, 302, {url_of(c.from)}, url_of(c.to)), c.expected)
            << c.from << " -> " << c.to;
    }
}

TEST(DownloadRedirects, ABodyDownloadKeepsTheAddressesItReachesAsAGet) {
    auto get_set = std::make_shared<GetSet>();
    const RedirectPolicy policy = post_redirect_policy(get_set);
    const Url a = url_of("http://files.test/a");
    const Url b = url_of("http://files.test/b");
    const Url c = url_of("http://files.test/c");
    const Url d = url_of("http://files.test/d");

    // a 302s to b (now a GET), b 307s to c: c is still reached as a GET.
    EXPECT_EQ(decide(policy, 302, {a}, b), RedirectAction::Kind::Follow);
    EXPECT_EQ(decide(policy, 307, {a, b}, c), RedirectAction::Kind::Follow);
    EXPECT_TRUE(get_set->contains(b));
    EXPECT_TRUE(get_set->contains(c));

    // A 307 or 308 from the first address keeps the POST: d leaves the set
    // it entered on an earlier attempt.
    get_set->insert(d);
    EXPECT_EQ(decide(policy, 308, {a}, d), RedirectAction::Kind::Follow);
    EXPECT_FALSE(get_set->contains(d));
    EXPECT_FALSE(get_set->contains(a));
}

TEST(DownloadRedirects, ABoundClientRefusesWhatTheAdapterCannotReach) {
    const AdapterBinding lo = loopback_adapter();
    const RedirectPolicy inner = default_redirect_policy();
    struct Case {
        bool loopback_only;
        const char* next;
        std::string error;  // empty: the inner rule decides
    };
    const Case cases[] = {
        {false, "http://files.test/b", ""},
        {false, "http://[2001:db8::1]/b",
         "2001:db8::1 can't be reached through lo: it has no address of that kind (IPv4 or IPv6)"},
        {true, "http://127.0.0.2:8080/b", ""},
        {true, "http://LocalHost/b", ""},
        {true, "http://files.test/b",
         "a server on this computer sent the download elsewhere, which would not go through lo"},
    };
    const std::vector<Url> visited{url_of("http://127.0.0.1:8080/a")};
    for (const Case& c : cases) {
        const RedirectPolicy policy = bound_redirect_policy(inner, lo, c.loopback_only);
        const RedirectAction action =
            policy(RedirectStep{.status = 302, .next = url_of(c.next), .visited = visited});
        if (c.error.empty()) {
            EXPECT_EQ(action.kind, RedirectAction::Kind::Follow) << c.next;
            continue;
        }
        ASSERT_EQ(action.kind, RedirectAction::Kind::Fail) << c.next;
        EXPECT_EQ(action.error.category, ClientError::Category::Redirect);
        ASSERT_TRUE(action.error.route.has_value());
        EXPECT_EQ(action.error.route->text(), c.error);
    }
    // The inner rule still has its say.
    const RedirectPolicy policy = bound_redirect_policy(inner, lo, false);
    EXPECT_EQ(
        decide(policy, 302, {url_of("https://drive.google.com/a")}, url_of("https://docs.google.com/b")),
        RedirectAction::Kind::Stop);
}

}  // namespace
}  // namespace harvel::engine

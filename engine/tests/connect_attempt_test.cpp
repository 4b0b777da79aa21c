// One connection attempt per candidate address, against listeners on
// loopback. 127.0.0.2 and ::ffff:127.0.0.2 stand in for an adapter's own
// address: they are this computer's too, so the listener sees which local
// address an attempt was bound to.
#include "engine/dns/connect_attempt.h"

#include <gtest/gtest.h>
#include <net/if.h>

#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/dns.h"
#include "engine/tests/rig/loopback_port.h"

using namespace harvel::engine;
using asio::ip::tcp;
using harvel::engine::test::ip;
using harvel::engine::test::LoopbackPort;
using harvel::engine::test::run_async;

namespace {

AdapterBinding lo_with(std::optional<const char*> ipv4, std::optional<const char*> ipv6) {
    BoundAdapter adapter{.label = "lo", .name = "lo", .index = if_nametoindex("lo")};
    if (ipv4) adapter.ipv4 = ip(*ipv4).to_v4();
    if (ipv6) adapter.ipv6 = ip(*ipv6).to_v6();
    return AdapterBinding::bound(std::move(adapter));
}

// The IPv4 listener reached as an IPv6 target: the rules count
// ::ffff:127.0.0.1 as an ordinary IPv6 address, not as loopback.
tcp::endpoint mapped(const tcp::endpoint& v4) {
    return tcp::endpoint(asio::ip::make_address_v6(asio::ip::v4_mapped, v4.address().to_v4()),
                         v4.port());
}

bool ipv6_sockets_work() { return static_cast<bool>(LoopbackPort("::1")); }

TEST(ConnectAttempt, AnswersTheCandidateOnlyWhenTheBindingLetsItThrough) {
    const LoopbackPort listener;
    ASSERT_TRUE(listener);
    struct Case {
        const char* what;
        AdapterBinding binding;
        tcp::endpoint target;
        // The address the listener sees the connection come from; none when
        // no connection may reach it.
        std::optional<const char*> from;
    };
    std::vector<Case> cases{
        {"no binding", AdapterBinding::none(), listener.endpoint(), "127.0.0.1"},
        {"loopback target never bound", lo_with("127.0.0.2", std::nullopt), listener.endpoint(),
         "127.0.0.1"},
        {"IPv4-only adapter, IPv6 target", lo_with("127.0.0.2", std::nullopt),
         mapped(listener.endpoint()), std::nullopt},
        {"missing adapter, loopback target", AdapterBinding::missing("wg0"), listener.endpoint(),
         std::nullopt},
    };
    if (ipv6_sockets_work()) {
        cases.push_back({"bound to the adapter's address",
                         lo_with(std::nullopt, "::ffff:127.0.0.2"), mapped(listener.endpoint()),
                         "127.0.0.2"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = run_async(connect_attempt(c.binding, c.target, 41));
        const SocketHandle accepted = listener.take_waiting();
        if (!c.from) {
            EXPECT_EQ(answer, std::nullopt);
            EXPECT_FALSE(accepted);
            continue;
        }
        EXPECT_EQ(answer, std::optional<std::uint64_t>(41));
        ASSERT_TRUE(accepted);
        const auto peer = LoopbackPort::name_of(accepted.fd(), true);
        ASSERT_TRUE(peer.has_value());
        EXPECT_EQ(peer->address(), ip(*c.from));
        // The attempt keeps nothing open.
        EXPECT_TRUE(test::closed_by_peer(accepted));
    }
}

TEST(ConnectAttempt, RefusedTargetAnswersNothing) {
    const LoopbackPort closed("127.0.0.1", false);
    ASSERT_TRUE(closed);
    EXPECT_EQ(run_async(connect_attempt(AdapterBinding::none(), closed.endpoint(), 3)),
              std::nullopt);
}

}  // namespace

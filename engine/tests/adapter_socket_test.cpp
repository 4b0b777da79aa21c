// Connections through an adapter, against listeners on loopback: the local
// address they leave from, loopback targets never bound, and refusals.

#include "engine/tests/rig/basics.h"
#include "engine/net/adapter_socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <asio/ip/tcp.hpp>

#include "engine/net/best_route.h"
#include "engine/tests/rig/loopback_port.h"

using namespace harvel::engine;
using harvel::engine::test::ip;
using harvel::engine::test::LoopbackPort;
using asio::ip::tcp;

namespace {

// An upper bound for slow machines; on loopback the connection is made or refused almost at once.
constexpr std::chrono::milliseconds generous{10'000};

// Finds out by opening a listener on ::1, since IPv6 can be switched off on the machine running
// the tests.
bool loopback_ipv6_works() {
    return static_cast<bool>(LoopbackPort("::1"));
}

// The index is looked up because it belongs to the running system. Only IPv4 is filled in, so an
// IPv6 target finds no address to leave from.
BoundAdapter loopback_adapter(const char* ipv4) {
    return BoundAdapter{
        .label = "lo", .name = "lo", .index = if_nametoindex("lo"), .ipv4 = ip(ipv4).to_v4()};
}

}  // namespace

TEST(BindToAdapter, ConnectsFromTheAdaptersAddress) {
    const LoopbackPort listener("127.0.0.1");
    ASSERT_TRUE(listener);
    // 127.0.0.2 is an address of lo too, so the listener sees which one the
    // connection was bound to.
    const SocketHandle socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(socket);

    // Binding has to come before connect, which would otherwise let the kernel choose the source
    // address.
    const auto bound =
        bind_to_adapter(loopback_adapter("127.0.0.2"), socket.fd(), listener.endpoint());
    ASSERT_TRUE(bound) << bound.error().text();
    ASSERT_EQ(::connect(socket.fd(), listener.endpoint().data(),
                        static_cast<socklen_t>(listener.endpoint().size())),
              0);

    EXPECT_EQ(listener.accepted_peer(), ip("127.0.0.2"));
}

// The target is IPv6 and the adapter has only IPv4. The refusal must come before the socket is
// touched, and an unbound socket still reports port 0.
TEST(BindToAdapter, RefusesAFamilyTheAdapterHasNoAddressOf) {
    const SocketHandle socket(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(socket);
    const auto bound =
        bind_to_adapter(loopback_adapter("127.0.0.1"), socket.fd(), tcp::endpoint(ip("::1"), 80));
    ASSERT_FALSE(bound);
    EXPECT_EQ(bound.error().text(), "no address of that family");
    EXPECT_EQ(LoopbackPort::name_of(socket.fd(), false)->port(), 0);  // the socket was left alone
}

TEST(ConnectThroughAdapter, NeverBindsALoopbackTarget) {
    const LoopbackPort listener("127.0.0.1");
    ASSERT_TRUE(listener);
    const auto binding = AdapterBinding::bound(loopback_adapter("127.0.0.2"));

    const auto stream = connect_through_adapter(binding, listener.endpoint(), generous);

    ASSERT_TRUE(stream) << stream.error().text();
    EXPECT_EQ(listener.accepted_peer(), ip("127.0.0.1"));
    // The caller gets a blocking socket, whatever mode the timed connect needed, and one that is
    // closed on exec so that child processes do not inherit it.
    EXPECT_EQ(::fcntl(stream->fd(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(stream->fd(), F_GETFD) & FD_CLOEXEC, 0);
}

// The adapter has no IPv6 address, yet the connection succeeds: loopback is let through before
// families are compared. bind_to_adapter, called directly with the same kind of target, refuses
// it.
TEST(ConnectThroughAdapter, ConnectsToLoopbackIpv6) {
    if (!loopback_ipv6_works()) GTEST_SKIP() << "no IPv6 on lo";
    const LoopbackPort listener("::1");
    const auto binding = AdapterBinding::bound(loopback_adapter("127.0.0.2"));

    const auto stream = connect_through_adapter(binding, listener.endpoint(), generous);

    ASSERT_TRUE(stream) << stream.error().text();
    EXPECT_EQ(listener.accepted_peer(), ip("::1"));
}

// A missing adapter refuses even loopback, while a bound one refuses a family it lacks.
TEST(ConnectThroughAdapter, FailsBeforeConnectingWhenTheBindingRefuses) {
    struct Case {
        AdapterBinding binding;
        const char* target;
        std::string text;
    };
    const Case cases[] = {
        {AdapterBinding::missing("wg0"), "127.0.0.1", "the network adapter wg0 is not connected"},
        {AdapterBinding::bound(loopback_adapter("127.0.0.2")), "2001:db8::1",
         "2001:db8::1 can't be reached through lo: it has no address of that kind (IPv4 or "
         "IPv6)"},
    };
    for (const Case& c : cases) {
        const auto stream =
            connect_through_adapter(c.binding, tcp::endpoint(ip(c.target), 9), generous);
        ASSERT_FALSE(stream) << c.target;
        // Both refusals share one system code, so callers that only look at codes see an
        // unreachable network; the adapter field holds the precise reason.
        EXPECT_EQ(stream.error().code, std::errc::network_unreachable);
        EXPECT_EQ(stream.error().text(), c.text);
        EXPECT_TRUE(stream.error().adapter.has_value());
    }
}

// The refusal comes from the system here, so its own code is kept and the adapter field stays
// empty. That field is what tells the two kinds of failure apart.
TEST(ConnectThroughAdapter, ReturnsTheSystemsConnectError) {
    const LoopbackPort closed("127.0.0.1", false);
    ASSERT_TRUE(closed);

    const auto stream = connect_through_adapter(AdapterBinding::none(), closed.endpoint(), generous);

    ASSERT_FALSE(stream);
    EXPECT_EQ(stream.error().code, std::errc::connection_refused);
    EXPECT_FALSE(stream.error().adapter.has_value());
}

TEST(BestRouteSource, AnswersTheSourceTheKernelPicks) {
    EXPECT_EQ(best_route_source(ip("127.0.0.1")), std::optional(ip("127.0.0.1")));
    // The answer is the source address and not an echo of the destination: for any 127.x.x.x
    // target without its own address, the kernel leaves from 127.0.0.1.
    EXPECT_EQ(best_route_source(ip("127.3.4.5")), std::optional(ip("127.0.0.1")));
    if (loopback_ipv6_works()) {
        EXPECT_EQ(best_route_source(ip("::1")), std::optional(ip("::1")));
    }
}

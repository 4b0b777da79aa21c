// The gateways of an adapter's default routes read from the kernel's two
// route tables, as /proc prints them.

#include <gtest/gtest.h>

#include "app/netwatch/default_routes.h"

namespace harvel::app {
namespace {

TEST(DefaultRoutes, TheDefaultRoutesOfOneAdapterGiveTheirGateways) {
    const std::string v4 =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
        "wlan0\t00000000\tFE00000A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
        "eth0\t00000000\t00000000\t0001\t0\t0\t900\t00000000\t0\t0\t0\n";
    const std::vector<asio::ip::address> eth0{asio::ip::make_address("192.168.0.1")};
    EXPECT_EQ(default_gateways_v4(v4, "eth0"), eth0);
    EXPECT_EQ(default_gateways_v4(v4, "wlan0"),
              std::vector<asio::ip::address>{asio::ip::make_address("10.0.0.254")});
    EXPECT_TRUE(default_gateways_v4(v4, "eth1").empty());

    // Here the digits stand in network order and the prefix length is hex. The first eth0 row has
    // a non-zero destination, and the lo row is a default route whose next hop is all zeros, which
    // yields no gateway.
    const std::string v6 =
        "fd000000000000000000000000000000 40 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 00000100 00000001 00000000 00000001     eth0\n"
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "fe800000000000000000000000000001 00000400 00000001 00000000 00000003     eth0\n"
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
    EXPECT_EQ(default_gateways_v6(v6, "eth0"), std::vector<asio::ip::address>{asio::ip::make_address("fe80::1")});
    EXPECT_TRUE(default_gateways_v6(v6, "lo").empty());
}

}  // namespace
}  // namespace harvel::app

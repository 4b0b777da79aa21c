// A magnet link's "tr" parameters: refused ones taken out with every other
// pair kept as written, and the rest listed once each; its "x.pe" peers
// listed and added to it without repeats.

#include "torrent/trackers/magnet_trackers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace harvel::torrent {
namespace {

constexpr std::string_view xt = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567";

TEST(MagnetTrackers, RefusedTrackerPairsGoAndEverythingElseStaysAsWritten) {
    struct Case {
        std::string link;
        bool refuse_udp;
        std::string filtered;
    };
    const std::string local = "udp%3A%2F%2F127.0.0.1%3A6969%2Fannounce";
    const std::string remote = "http%3A%2F%2Ftracker.example.org%2Fannounce";
    const std::string far_udp = "udp://tracker.example.org:6969";
    const std::string x(xt);
    const Case cases[] = {
        {x + "&dn=A+b%20c&tr=" + local + "&tr=" + remote, false, x + "&dn=A+b%20c&tr=" + remote},
        {x + "&TR=" + local, false, x},
        {x + "&%74r=" + local + "&%54%52=" + local, false, x},
        {x + "&t%72=" + remote + "&tr=" + far_udp, true, x + "&t%72=" + remote},
        {x + "&tr=" + far_udp, false, x + "&tr=" + far_udp},
        {x + "&tr=&tr", false, x + "&tr"},  // an empty value is no tracker; a pair without "=" stays
        {x + "&&tracker=" + local + "&", false, x + "&&tracker=" + local + "&"},
        {"magnet:?tr=" + local, false, "magnet:?"},
        {"no question mark tr=x", false, "no question mark tr=x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(filter_magnet_trackers(c.link, c.refuse_udp), c.filtered);
    }
    // A name a look-up found to lead to this computer (named_hosts.h) goes
    // in every form of its pair.
    const HostNames refused{"tracker.example.org"};
    EXPECT_EQ(filter_magnet_trackers(x + "&tr=" + remote + "&tr=" + far_udp + "&tr=http://other.example/a", false,
                                     refused),
              x + "&tr=http://other.example/a");
}

TEST(MagnetTrackers, ListsEachTrackerOnceInTheLinksOrder) {
    struct Case {
        std::string link;
        std::vector<std::string> trackers;
    };
    const std::string x(xt);
    const Case cases[] = {
        {x + "&tr=http%3A%2F%2Fa.example%2F&TR=udp://b.example:1&tr=http://a.example/",
         {"http://a.example/", "udp://b.example:1"}},
        {x + "&%74r=+http://c.example/+&tr=&tr&dn=x", {"http://c.example/"}},
        {x + "&tr=%FF", {"\uFFFD"}},
        {"magnet:", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(magnet_trackers(c.link), c.trackers);
    }
}

TEST(MagnetPeers, ListsEachPeerOnceAndAddsOnlyThoseNotNamed) {
    const std::string x(xt);
    EXPECT_EQ(magnet_peers(x + "&x.pe=127.0.0.1:6881&X.PE=%5B%3A%3A1%5D%3A7000&x.pe=127.0.0.1%3A6881&x.pe=&dn=a"),
              (std::vector<std::string>{"127.0.0.1:6881", "[::1]:7000"}));
    struct Case {
        std::string link;
        std::vector<std::string> peers;
        std::string joined;
    };
    const Case cases[] = {
        {x, {"127.0.0.1:6881", "127.0.0.1:6881"}, x + "&x.pe=127.0.0.1%3A6881"},
        {x + "&x.pe=127.0.0.1%3A6881", {"127.0.0.1:6881", "[::1]:7000", ""},
         x + "&x.pe=127.0.0.1%3A6881&x.pe=%5B%3A%3A1%5D%3A7000"},
        {"magnet:", {"10.0.0.1:1"}, "magnet:?x.pe=10.0.0.1%3A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string joined = with_magnet_peers(c.link, c.peers);
        EXPECT_EQ(joined, c.joined);
        // What the link names is what a start calls: the peers survive the trip.
        const std::vector<std::string> named = magnet_peers(joined);
        for (const std::string& peer : c.peers) {
            if (!peer.empty()) {
                EXPECT_NE(std::ranges::find(named, peer), named.end()) << peer;
            }
        }
    }
}

}  // namespace
}  // namespace harvel::torrent

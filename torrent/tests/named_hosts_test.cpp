// The names of a .torrent's trackers and web seeds, looked up before the
// engine gets them: a name that resolves to this computer, or does not
// resolve, goes with every tracker on it (web_seeds_test.cpp: with every
// web seed), with why; an address written out is left to the rules of its
// text.

#include "torrent/trackers/named_hosts.h"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

#include <gtest/gtest.h>

#include "torrent/tests/fixture_rig.h"
#include "torrent/trackers/tracker_lists.h"

namespace harvel::torrent {
namespace {

using rig::s;

const std::string small_info = s("info") + "d" + s("length") + "i5e" + s("name") + s("a.txt") + "e";
const std::string tracker_here = "http://nas.example:6969/announce";
const std::string tracker_there = "udp://tracker.example.org:6969";

LeftOutNames looked_up(HostNames names) {
    asio::io_context context;
    auto done = asio::co_spawn(context, names_left_out(std::move(names)), asio::use_future);
    context.run();
    return done.get();
}

TEST(NamedHosts, ANameLeadingHereGoesWithEveryTrackerAndWebSeedOnIt) {
    const std::string torrent = "d" + s("announce-list") + "ll" + s(tracker_here) + s(tracker_there) + "el" +
                                s("http://203.0.113.7/announce") + "ee" + s("httpseeds") + s(" http://NAS.example/old ") +
                                small_info + s("url-list") + "l" + s("http://nas.example/a.txt") +
                                s("https://seed.example.org/a.txt") + "ee";
    const std::vector<std::string> addresses = named_addresses(torrent);
    EXPECT_EQ(addresses, (std::vector<std::string>{tracker_here, tracker_there, "http://203.0.113.7/announce",
                                                   "http://NAS.example/old", "http://nas.example/a.txt",
                                                   "https://seed.example.org/a.txt"}));
    EXPECT_EQ(host_names_of(addresses), (HostNames{"nas.example", "seed.example.org", "tracker.example.org"}));
    EXPECT_EQ(torrent_web_seeds("d" + s("url-list") + s("http://one.example/") + "e"),
              std::vector<std::string>{"http://one.example/"});

    const HostNames refused{"nas.example"};
    EXPECT_EQ(strip_unusable_trackers(torrent, false, refused),
              "d" + s("announce-list") + "ll" + s(tracker_there) + "el" + s("http://203.0.113.7/announce") + "ee" +
                  s("httpseeds") + s(" http://NAS.example/old ") + small_info + s("url-list") + "l" +
                  s("http://nas.example/a.txt") + s("https://seed.example.org/a.txt") + "ee");
}

// localhost resolves to loopback on every machine; a name under .invalid
// never resolves; a public name written as one stays.
TEST(NamedHosts, ALookUpRefusesANameThatResolvesHereAndOneThatDoesNot) {
    const LeftOutNames left = looked_up({"localhost", "nothing.invalid", "203.0.113.7"});
    EXPECT_EQ(names_of(left), (HostNames{"localhost", "nothing.invalid"}));
    EXPECT_TRUE(left.at("localhost").ends_with("is on this computer or its network, which a link from elsewhere may "
                                               "not reach"))
        << left.at("localhost");
    EXPECT_TRUE(left.at("nothing.invalid").starts_with("the look-up of nothing.invalid failed: "))
        << left.at("nothing.invalid");
    EXPECT_EQ(left_out_lines({"nothing.invalid", "other.example"}, left),
              std::vector<std::string>{"The trackers and web seeds on nothing.invalid are left out: " +
                                       left.at("nothing.invalid")});
    EXPECT_TRUE(looked_up({}).empty());
}

}  // namespace
}  // namespace harvel::torrent

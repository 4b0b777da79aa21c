// Redirect chains, loops, cross-host hops and refreshes.
#include <gtest/gtest.h>

#include "testing/tests/http_test_client.h"
#include "testing/tests/test_server.h"

namespace harvel::testing {
namespace {

using test::Client;

// Resolves a Location against the current path the way a client would, for
// the forms the server produces; the host of an absolute one is returned.
std::string follow(std::string_view current, std::string_view location, std::string& host) {
    if (location.starts_with("http://")) {
        location.remove_prefix(7);
        host = location.substr(0, location.find('/'));
        return std::string(location.substr(host.size()));
    }
    if (location.starts_with("/")) return std::string(location);
    // The base is everything up to the last slash, so "/dir/f?redirect=3" gives "/dir/". The
    // search covers the query too, so current must not carry a slash there.
    std::string base(current.substr(0, current.rfind('/') + 1));
    while (location.starts_with("../")) {
        // Searching from size - 2 skips the base's own trailing slash: "/a/b/" becomes "/a/". At
        // "/" the subtraction wraps, the search finds index 0 and the base stays "/", so surplus
        // "../" steps stop at the root.
        base.erase(base.rfind('/', base.size() - 2) + 1);
        location.remove_prefix(3);
    }
    if (location.starts_with("./")) location.remove_prefix(2);
    return base + std::string(location);
}

TEST(ServerRedirects, ChainsTakeTheChosenHopsInEveryLocationForm) {
    auto server = test::start_server();
    server->put("/dir/f", Body::bytes("final"));
    const std::string self = "127.0.0.1:" + std::to_string(server->port());
    const std::string other = "localhost:" + std::to_string(server->port());
    struct Case {
        std::string_view form;
        int status;
        std::string expected_host;  // of absolute Locations
        std::string_view location_start;
    };
    // Each Location form is paired with a different status, so one pass covers four of each.
    const Case cases[] = {
        {"relative", 301, "", "f?"},
        {"path", 302, "", "/dir/f?"},
        {"absolute", 303, self, "http://127.0.0.1:"},
        {"other_host", 307, other, "http://localhost:"},
    };
    for (const auto& c : cases) {
        Client client(server->port());
        std::string target = "/dir/f?redirect=3&location=" + std::string(c.form) +
                             "&redirect_status=" + std::to_string(c.status);
        int hops = 0;
        // With redirect=3 the first three answers redirect and the fourth is the 200 that breaks
        // out, leaving hops at 3. The bound of 10 turns an endless chain into a failed count
        // instead of a hang.
        for (; hops < 10; ++hops) {
            auto response = client.get(target);
            if (response.status != c.status) {
                EXPECT_EQ(response.status, 200) << c.form;
                EXPECT_EQ(response.body, "final") << c.form;
                break;
            }
            auto location = response.header("Location").value_or("");
            EXPECT_TRUE(location.starts_with(c.location_start)) << location;
            // Fresh for each hop, so it stays empty unless this Location was absolute. It is only
            // compared: the next request goes through the same client whatever host was named.
            std::string host;
            target = follow(target, location, host);
            EXPECT_EQ(host, c.expected_host) << location;
        }
        EXPECT_EQ(hops, 3) << c.form;
    }
}

TEST(ServerRedirects, LoopsTargetsAndRoutesPointWhereAsked) {
    auto server = test::start_server();
    server->put("/dir/f", Body::bytes("final"));
    Client client(server->port());

    const std::string loop = "/dir/f?redirect_loop=1&redirect_status=308";
    auto looped = client.get(loop);
    EXPECT_EQ(looped.status, 308);
    EXPECT_EQ(looped.header("Location"), loop);

    server->set_route("/old", RouteOptions{.redirect = Redirect{.hops = 2, .target = "/dir/f"}});
    auto first = client.get("/old");
    EXPECT_EQ(first.status, 302);
    // The hops still to go travel in the query: of two, the first leaves redirect=1, and asking
    // for that leads to the target itself.
    EXPECT_EQ(first.header("Location"), "/old?redirect=1");
    EXPECT_EQ(client.get("/old?redirect=1").header("Location"), "/dir/f");

    // A second instance on another loopback address is another host.
    auto elsewhere = test::start_server({.address = "127.0.0.2"});
    elsewhere->put("/there", Body::bytes("moved"));
    const std::string there = elsewhere->url("/there");
    auto cross = client.get("/dir/f?redirect_to=" + there);
    EXPECT_EQ(cross.header("Location"), there);
    // The Location was only compared as text above, so a client of the second address asks for the
    // page directly.
    EXPECT_EQ(Client(elsewhere->port(), "127.0.0.2").get("/there").body, "moved");
}

TEST(ServerRedirects, RefreshHeaderAndMetaRefreshPage) {
    auto server = test::start_server();
    server->put("/f", Body::bytes("content"));
    Client client(server->port());

    auto header = client.get("/f?refresh=/next&refresh_delay=3");
    EXPECT_EQ(header.header("Refresh"), "3; url=/next");
    EXPECT_EQ(header.body, "content");

    // The target is percent-encoded so that its "&" does not end the parameter. Decoded it is
    // "/next?a=1&b=2", and within the HTML attribute the "&" must appear as "&amp;". Without a
    // delay parameter the page says 0.
    auto page = client.get("/f?meta_refresh=/next%3Fa%3D1%26b%3D2");
    EXPECT_EQ(page.header("Content-Type"), "text/html");
    EXPECT_NE(page.body.find("<meta http-equiv=\"refresh\" content=\"0; url=/next?a=1&amp;b=2\">"),
              std::string::npos)
        << page.body;
}

}  // namespace
}  // namespace harvel::testing

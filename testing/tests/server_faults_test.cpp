// Cuts, throttles, stalls and connection limits. Timing is asserted only as
// lower bounds or as an order between two connections, never as a deadline.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "testing/generated_body.h"
#include "testing/tests/http_test_client.h"
#include "testing/tests/test_server.h"

namespace harvel::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::Client;
using test::End;

TEST(ServerFaults, CutDeliversTheBytesBeforeItThenFinOrReset) {
    auto server = test::start_server();
    server->put("/f", Body::generated(3, 1 << 20));
    const std::string before_cut = generated_bytes(3, 0, 70000);
    struct Case {
        std::string_view target;
        End end;
    };
    // A close and a reset must look different to the client, yet both deliver all 70000 bytes
    // before the cut. In the chunked case the stream stops before its final chunk, so the close is
    // seen as an early end.
    const Case cases[] = {
        {"/f?cut=70000", End::Closed},
        {"/f?cut=70000&cut_with=rst", End::Reset},
        {"/f?cut=70000&framing=chunked", End::Closed},
    };
    for (const auto& c : cases) {
        // A cut ends the connection, so each case needs a new one.
        Client client(server->port());
        auto response = client.get(c.target);
        EXPECT_EQ(response.status, 200) << c.target;
        EXPECT_EQ(response.end, c.end) << c.target;
        EXPECT_EQ(response.body, before_cut) << c.target;
    }
}

// The pattern is drawn over the whole server, from where it was told to
// start: here the second entry (slow) first, then the first (unthrottled),
// the other route's request included.
TEST(ServerFaults, RatePatternGivesEachRequestTheNextRateServerWide) {
    auto server = test::start_server();
    const std::uint64_t size = 1000;
    server->put("/a", Body::generated(6, size));
    server->put("/b", Body::generated(6, size));
    // Entry 0 is "no limit", entry 1 is 1600 bytes a second, and drawing starts at entry 1.
    const std::string query = "?rate_pattern=0,1600&rate_pattern_start=1";
    struct Case {
        std::string_view path;
        bool slow;
    };
    // The four requests draw entries 1, 0, 1, 0. The request to /b takes one of them, so counting
    // per route would make the third request fast instead of slow.
    const Case cases[] = {{"/a", true}, {"/b", false}, {"/a", true}, {"/a", false}};
    // The extremes are starting values that the first measurement of each kind replaces.
    Clock::duration quickest_slow = Clock::duration::max();
    Clock::duration slowest_fast{};
    for (const Case& c : cases) {
        Client client(server->port());
        const auto started = Clock::now();
        EXPECT_EQ(client.get(std::string(c.path) + query).body.size(), size) << c.path;
        const auto took = Clock::now() - started;
        // 1000 bytes at 1600 B/s take 0.6 s; unthrottled, a moment.
        if (c.slow) {
            EXPECT_GE(took, 500ms) << c.path;
            quickest_slow = std::min(quickest_slow, took);
        } else {
            slowest_fast = std::max(slowest_fast, took);
        }
    }
    // Even the quickest throttled request must take longer than the slowest free one; no absolute
    // upper limit is needed.
    EXPECT_LT(slowest_fast, quickest_slow);
}

TEST(ServerFaults, ThrottleSlowsOnlyTheConnectionTheHookChose) {
    auto server = test::start_server();
    const std::uint64_t size = 10000;
    server->put("/f", Body::generated(4, size));
    // The hook sees each request before it is answered and may change the options for that one
    // alone. Connections are numbered from 0.
    server->set_request_hook([](const RequestContext& request, RouteOptions& options) {
        if (request.connection == 0) options.rate = 5000;  // two seconds for the body
    });

    Client slow(server->port());
    // The server must have counted the slow client before the other connects; otherwise the fast
    // one could become connection 0 and be throttled instead.
    ASSERT_TRUE(server->wait_until([](const ServerCounters& c) { return c.connections == 1; }));
    Client fast(server->port());
    Clock::time_point slow_done;
    auto slow_start = Clock::now();
    // The slow request needs its own thread because get() blocks until the body is complete.
    // slow_done is written there and read only after join(), so the two threads do not race for
    // it.
    std::thread slow_reader([&] {
        EXPECT_EQ(slow.get("/f").body.size(), size);
        slow_done = Clock::now();
    });
    EXPECT_EQ(fast.get("/f").body.size(), size);
    auto fast_done = Clock::now();
    slow_reader.join();

    EXPECT_LT(fast_done, slow_done);
    // 10000 bytes at 5000 a second take two seconds; the bound leaves half a second of slack.
    EXPECT_GE(slow_done - slow_start, 1500ms);
}

TEST(ServerFaults, StallsHoldTheAnswerAndEndWhenTheClientGivesUp) {
    auto server = test::start_server();
    server->put("/f", Body::generated(5, 1000));

    auto start = Clock::now();
    Client patient(server->port());
    // The answer pauses for 300 ms after 500 of its 1000 bytes and then goes on, so the body must
    // still be whole.
    auto stalled = patient.get("/f?stall_at=500&stall=300");
    EXPECT_GE(Clock::now() - start, 250ms);
    EXPECT_EQ(stalled.body, generated_bytes(5, 0, 1000));

    // Starts at 1 for the request the patient client has already made.
    std::size_t requests = 1;
    for (std::string_view target : {"/f?stall_head=forever", "/f?stall_at=10&stall=forever"}) {
        auto impatient = std::make_unique<Client>(server->port());
        impatient->send(impatient->request_head(target));
        ++requests;
        // Waits until the server has counted the request; closing earlier could end the connection
        // before there was a stall to interrupt.
        ASSERT_TRUE(
            server->wait_until([&](const ServerCounters& c) { return c.requests == requests; }));
        // Destroying the client closes its socket, which is how it gives up.
        impatient.reset();
        // Only the patient client's connection may be left. A stall that did not notice the close
        // would keep the count at 2.
        EXPECT_TRUE(server->wait_until([](const ServerCounters& c) { return c.open == 1; }))
            << target;
    }

    // A server stopped while it stalls must still shut down cleanly.
    patient.send(patient.request_head("/f?stall_head=forever"));
    // One finished request, two abandoned ones and this one make 4, so the stall has been
    // requested when the server is destroyed.
    ASSERT_TRUE(server->wait_until([](const ServerCounters& c) { return c.requests == 4; }));
    server.reset();
}

TEST(ServerFaults, ConnectionsBeyondTheLimitAreRefused) {
    struct Case {
        std::string_view refuse;
        int status;
        End end;
    };
    // A reset arrives instead of a response head, so the status keeps its default of 0.
    for (Case c :
         {Case{"503", 503, End::Complete}, {"403", 403, End::Complete}, {"reset", 0, End::Reset}}) {
        // A new server for each case, so that no connection from the previous one counts towards
        // the limit.
        auto server = test::start_server();
        server->put("/f", Body::bytes("ok"));
        const std::string target = "/f?max_conns=2&retry_after=7&refuse=" + std::string(c.refuse);
        // Held by pointer, as it has to be closed in the middle of the test.
        auto first = std::make_unique<Client>(server->port());
        Client second(server->port());
        EXPECT_EQ(first->get(target).status, 200);
        EXPECT_EQ(second.get(target).status, 200);

        auto third = std::make_unique<Client>(server->port());
        auto refused = third->get(target);
        EXPECT_EQ(refused.status, c.status) << c.refuse;
        EXPECT_EQ(refused.end, c.end) << c.refuse;
        if (c.status != 0) {
            EXPECT_EQ(refused.header("Retry-After"), "7");
        }

        // A slot frees up when an admitted connection closes.
        first.reset();
        third.reset();
        // Waits until the server has noticed both closes and only `second` is left. Without this
        // the fourth client could arrive while the slots still count as taken and be refused.
        ASSERT_TRUE(server->wait_until([](const ServerCounters& n) { return n.open == 1; }));
        Client fourth(server->port());
        EXPECT_EQ(fourth.get(target).status, 200) << c.refuse;
    }
}

TEST(ServerFaults, ARefusalIsAnsweredNoSoonerThanItsDelay) {
    auto server = test::start_server();
    server->put("/f", Body::bytes("ok"));
    const std::string target = "/f?max_conns=1&refuse=503&refuse_delay=300";
    Client first(server->port());
    EXPECT_EQ(first.get(target).status, 200);
    Client second(server->port());
    // The whole exchange is timed, so the delay is a lower bound and a busy machine can only
    // lengthen the result.
    const auto asked = Clock::now();
    EXPECT_EQ(second.get(target).status, 503);
    EXPECT_GE(Clock::now() - asked, 300ms);
    // The served connection is still served.
    EXPECT_EQ(first.get(target).status, 200);
}

}  // namespace
}  // namespace harvel::testing

// The DNS page's test run against unbound on loopback: the answer's line
// with the success flag, a server nobody runs, and a runtime that cannot
// be built; each fills the slot once and wakes the window once.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/launch/dns_test_run.h"
#include "engine/tests/rig/dns.h"
#include "engine/tests/rig/loopback_port.h"
#include "testing/unbound_fixture.h"

namespace harvel::app {
namespace {

using launch::DnsTestOutcome;
using launch::DnsTestRun;

struct CountingRequester : FrameRequester {
    std::atomic<int> frames{0};
    void request_frame() override { ++frames; }
};

class dns_job : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = testing::UnboundServer::start(
            {.records = engine::test::test_zone({"one.dns.test. 3600 IN A 127.0.0.1"})});
        ASSERT_TRUE(started) << started.error();
        server = std::move(*started);
        wake_handle->fill(window);
    }

    engine::DnsConfig plain(std::uint16_t port) const {
        return {.mode = engine::DnsConfig::Plain{{{asio::ip::make_address("127.0.0.1"), port}}},
                .label = "Test (plain DNS)",
                .fallback = true};
    }

    DnsTestOutcome run(DnsTestRun test) {
        test.slot = launch::DnsTestSlot::make_empty();
        const int before = window->frames;
        launch::run_dns_test(test, WakeFunction(wake_handle));
        EXPECT_EQ(window->frames, before + 1);
        return test.slot->peek().value_or(DnsTestOutcome{"nothing stored", false});
    }

    // "Answered in {ms} ms: {ip}" with whatever the time was.
    static void expect_answer(const DnsTestOutcome& outcome, const std::string& ip) {
        EXPECT_TRUE(outcome.succeeded) << outcome.text;
        EXPECT_EQ(outcome.text.rfind("Answered in ", 0), 0u) << outcome.text;
        const std::string tail = " ms: " + ip;
        ASSERT_GE(outcome.text.size(), tail.size());
        EXPECT_EQ(outcome.text.substr(outcome.text.size() - tail.size()), tail) << outcome.text;
    }

    std::unique_ptr<testing::UnboundServer> server;
    std::shared_ptr<WakeHandle> wake_handle = WakeHandle::make_empty();
    std::shared_ptr<CountingRequester> window = std::make_shared<CountingRequester>();
};

TEST_F(dns_job, TheAnswersLineOrTheFailuresText) {
    expect_answer(
        run({.choice = plain(server->tcp_port()), .slot = nullptr, .host = "one.dns.test"}),
        "127.0.0.1");

    const engine::test::LoopbackPort dead("127.0.0.1", false);
    const DnsTestOutcome refused =
        run({.choice = plain(dead.port()), .slot = nullptr, .host = "one.dns.test"});
    EXPECT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.text, "couldn't look up one.dns.test with Test (plain DNS): 127.0.0.1:" +
                                std::to_string(dead.port()) + ": Connection refused");
}

TEST_F(dns_job, ARuntimeThatCannotBeBuiltGivesItsReason) {
    const DnsTestOutcome outcome =
        run({.choice = plain(server->tcp_port()),
             .slot = nullptr,
             .host = "one.dns.test",
             .start_runtime = [] {
                 return std::expected<std::unique_ptr<engine::Runtime>, std::string>(
                     std::unexpect, "Resource temporarily unavailable");
             }});
    EXPECT_EQ(outcome, (DnsTestOutcome{"Resource temporarily unavailable", false}));
}

TEST_F(dns_job, OnItsOwnThread) {
    auto slot = launch::DnsTestSlot::make_empty();
    launch::spawn_dns_test(
        {.choice = plain(server->tcp_port()), .slot = slot, .host = "one.dns.test"},
        WakeFunction(wake_handle));
    for (int i = 0; i < 3000 && window->frames == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(window->frames, 1);
    ASSERT_TRUE(slot->peek());
    expect_answer(*slot->peek(), "127.0.0.1");
}

}  // namespace
}  // namespace harvel::app

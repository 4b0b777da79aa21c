// What a download shows while it runs: the last fifty log lines, the
// connection rows, the snapshot and its counts, and the option defaults.

#include <gtest/gtest.h>

#include "engine/download.h"

using namespace harvel::engine;

namespace {

// Changes a download's shared state through its setters, with no transfer running, and reads it
// back through Download::snapshot. A snapshot holds the values of the moment it was taken, so the
// tests take a new one after each change. Fields inside progress are written under progress_mutex,
// while verified and pending are assigned without it. Whether a planner is installed decides where
// the downloaded count comes from. The handle made here has a fresh state, its own token and a
// null last member.
DownloadHandle new_handle() {
    auto url = Url::parse("http://127.0.0.1/file.bin");
    return DownloadHandle{std::make_shared<DownloadShared>(*url), CancellationToken{}, nullptr};
}

}  // namespace

TEST(DownloadLog, KeepsTheLastFiftyLinesNumberedOnward) {
    auto handle = new_handle();
    handle.shared->log_line("first");
    EXPECT_EQ(Download::snapshot(handle).log.front().number, 1u);
    // Together with "first" this makes 120 lines. The last 50 remain, so the oldest one kept is
    // number 120 - 50 + 1 = 71.
    for (int i = 2; i <= 120; ++i) handle.shared->log_line("line " + std::to_string(i));
    const auto log = Download::snapshot(handle).log;
    ASSERT_EQ(log.size(), 50u);
    EXPECT_EQ(log.front().number, 71u);
    EXPECT_EQ(log.front().text, "line 71");
    EXPECT_EQ(log.back().number, 120u);
}

TEST(ConnectionRows, AreMadeOnFirstMentionAndFinishKeepsWhyTheyStopped) {
    auto handle = new_handle();
    auto& shared = *handle.shared;
    shared.set_receiving(3);  // row 3 before rows 0..2 exist
    // 1000 bytes in half a second gives the 2000 bytes per second expected below.
    shared.set_connection_speed(3, 1000, std::chrono::milliseconds(500));
    shared.set_connection_failed(1, DownloadError::HttpStatus{403});
    shared.set_limited(2, 4, "example.com");
    shared.add_connection_bytes(3, 10);
    shared.add_connection_bytes(3, 5);

    auto rows = Download::snapshot(handle).connections;
    // Rows stand in the order of first mention (3, 1, 2), not by id, and connection 0, never
    // mentioned, has no row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, 3u);
    EXPECT_EQ(rows[0].speed, 2000u);
    EXPECT_EQ(rows[0].bytes, 15u);

    // Only the row still receiving turns to Done and loses its speed; the failed and the limited
    // row keep their state.
    shared.finish_all_connections();
    rows = Download::snapshot(handle).connections;
    EXPECT_TRUE(rows[0].state.is<ConnectionState::Done>());
    EXPECT_EQ(rows[0].speed, 0u);
    // Must stop the test on a mismatch, because std::get below throws when another state is held.
    ASSERT_TRUE(rows[1].state.is<ConnectionState::Failed>());
    EXPECT_EQ(std::get<ConnectionState::Failed>(rows[1].state.state).error.kind(), 1);
    EXPECT_TRUE(rows[2].state.is<ConnectionState::Limited>());
}

TEST(ConnectionRows, SpeedSaturatesAndZeroDurationIsTheLargest) {
    auto handle = new_handle();
    handle.shared->set_connection_speed(0, 1, std::chrono::nanoseconds(0));
    // Scaling this to a full second would multiply it by a thousand million and overflow 64 bits;
    // the result has to stop at the maximum instead of wrapping round.
    handle.shared->set_connection_speed(1, UINT64_MAX, std::chrono::nanoseconds(1));
    const auto rows = Download::snapshot(handle).connections;
    EXPECT_EQ(rows[0].speed, UINT64_MAX);
    EXPECT_EQ(rows[1].speed, UINT64_MAX);
}

TEST(Snapshot, StartsEmptyWithTheRequestsAddress) {
    auto handle = new_handle();
    const auto s = Download::snapshot(handle);
    EXPECT_EQ(s.status, DownloadStatus::Starting);
    EXPECT_FALSE(s.size);
    EXPECT_FALSE(s.path);
    EXPECT_TRUE(s.log.empty() && s.connections.empty() && s.segments.empty());
    // 2 means not known yet; a recorded range verdict changes it to 1 or 0.
    EXPECT_EQ(s.resumable, 2);
    EXPECT_EQ(s.url.text(), "http://127.0.0.1/file.bin");
    EXPECT_FALSE(s.server);
}

TEST(Snapshot, VerifyingFractionStaysWithinOne) {
    auto handle = new_handle();
    auto& shared = *handle.shared;
    shared.set_status(DownloadStatus::Verifying);
    EXPECT_FALSE(Download::snapshot(handle).fraction);  // size unknown
    {
        std::lock_guard lock(shared.progress_mutex);
        shared.progress.size = 1000;
    }
    // 250 of 1000 bytes gives 0.25. The 5000 set further down would give 5, which is capped at 1.
    shared.verified = 250;
    EXPECT_DOUBLE_EQ(*Download::snapshot(handle).fraction, 0.25);
    shared.verified = 5000;
    EXPECT_DOUBLE_EQ(*Download::snapshot(handle).fraction, 1.0);
}

TEST(ResolverReportSink, LogsAndReportsAndDropsWithoutState) {
    auto handle = new_handle();
    auto sink = resolver_report_sink(handle.shared, "Service");
    sink("Asking Service", 0.5f);
    const auto s = Download::snapshot(handle);
    ASSERT_EQ(s.log.size(), 1u);
    EXPECT_EQ(s.log[0].text, "Asking Service");
    ASSERT_TRUE(s.resolver_report);
    EXPECT_EQ(s.resolver_report->service, "Service");
    resolver_report_sink(nullptr, "x")("dropped", std::nullopt);  // must not crash
}

TEST(DownloadOptions, DefaultsAndAgentRules) {
    auto options = DownloadOptions::defaults();
    EXPECT_TRUE(options.agent_is_automatic());
    EXPECT_FALSE(options.user_agent.empty());
    options.set_user_agent("MyAgent/1.0");
    EXPECT_FALSE(options.agent_is_automatic());
    // Set by hand like the one before, yet counted as automatic: the text of the agent decides,
    // not the fact that it was set.
    options.set_user_agent("Mozilla/5.0 (Windows NT 6.1; Trident/7.0; rv:11.0) like Gecko");
    EXPECT_TRUE(options.agent_is_automatic());

    // The count is held between 1 and 128, so 0 becomes 1 and 500 becomes 128. The stored option
    // may lie outside that range, so code should read connection_count().
    for (auto [given, clamped] : {std::pair{0u, 1u}, {8u, 8u}, {128u, 128u}, {500u, 128u}}) {
        options.connections = given;
        EXPECT_EQ(options.connection_count(), clamped);
    }
}

TEST(Snapshot, WithAPlannerCountsBytesWaitingForTheDisk) {
    auto handle = new_handle();
    auto& shared = *handle.shared;
    shared.planner.install(Planner(1000, 100));
    ASSERT_TRUE(shared.planner.assign_first());
    shared.planner.accept_received(0, 0, 300, false);
    shared.planner.finish_written(0, 200);
    // Set by hand to match the calls above: 300 bytes received less 200 written leaves 100
    // waiting. The segment's cursor shows the written 200, and the downloaded count adds the
    // waiting 100.
    shared.pending = 100;
    const auto s = Download::snapshot(handle);
    ASSERT_FALSE(s.segments.empty());
    EXPECT_EQ(s.segments.front().cursor, 200u);
    EXPECT_EQ(s.downloaded, 300u);

    // Without a planner the count comes from progress.downloaded alone. Pending is still 100 but
    // is not added, so the result is 42.
    shared.planner.remove();
    {
        std::lock_guard lock(shared.progress_mutex);
        shared.progress.downloaded = 42;  // the single-stream writer's count
    }
    EXPECT_EQ(Download::snapshot(handle).downloaded, 42u);
}

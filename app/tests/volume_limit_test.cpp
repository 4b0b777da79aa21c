// The download-volume limit over real bytes from the loopback server: the
// frame after the limit is used up stops the transfer, marks it Queued and
// says when it goes on; an hour after the counted bytes, or with the limit
// switched off, it resumes by itself to the source's bytes.

#include <gtest/gtest.h>

#include <thread>

#include "app/core/app.h"
#include "app/queues/quota.h"
#include "app/tests/app_rig.h"
#include "platform/regional.h"

namespace harvel::app {
namespace {

using namespace std::chrono_literals;
using test::ManualClock;

// Seconds since midnight. With a one-hour window, bytes counted now are released at 11:00, the
// time the notice is expected to name.
constexpr std::int64_t ten_o_clock = 10 * 3600;

class VolumeLimitTest : public test::AppRig {};

TEST_F(VolumeLimitTest, TheLimitHoldsDownloadsAndReleasesThemByItself) {
    struct Case {
        std::string name;
        std::uint32_t mb;
        std::uint32_t hours;
        bool switched_off;  // else the hour passes
    };
    // The zero case keeps both settings at 0, yet is expected to stop and to resume at 11:00 just
    // as the one-hour case does, so zeros act as one megabyte and one hour. Only the notice shows
    // the raw numbers, "0 MBytes every 0 hours".
    const Case cases[] = {
        {"an hour later", 1, 1, false},
        {"zero counts as one", 0, 0, false},
        {"switched off", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<ManualClock>(ten_o_clock);
        auto app = make_app({}, clock);
        app->settings.limits_on = true;
        app->settings.limits_mb = c.mb;
        app->settings.limits_hours = c.hours;
        app->settings.limits_warn = true;
        const std::uint64_t id = add_row(*app, "/file.bin?rate=250000", c.name + ".bin").id;
        app->start_download(id, false);
        // The bytes arrive in real time while the app's clock stands still at 10:00, so the
        // deadline has to come from the steady clock. The loop also ends if the transfer does, and
        // the assertion after it then fails instead of the test hanging.
        const auto give_up = std::chrono::steady_clock::now() + 60s;
        while (!app->limit_reached && app->is_running(id) && std::chrono::steady_clock::now() < give_up) {
            app->run_command();
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(app->limit_reached);
        EXPECT_EQ(app->waiting_for_limit, std::vector<std::uint64_t>{id});
        EXPECT_EQ(app->limit_notice, "The download limit (" + std::to_string(c.mb) + " MBytes every " +
                                         std::to_string(c.hours) +
                                         " hours) has been reached.\nDownloads stopped and will resume "
                                         "automatically at " +
                                         platform::regional::format_hour_minute(11, 0) + ".");
        // The limit can be flagged while the transfer is still winding down, so its status and
        // byte count are read only once it is idle.
        tick_until_idle(*app, id);
        EXPECT_EQ(app->find_item(id)->status, model::Status::Queued);
        EXPECT_LT(app->find_item(id)->downloaded, engine::test::file_size);

        // At 10:59:59 the window is one second short of passed and the row must still be held. The
        // switched-off case stays at this instant, so nothing but the setting can release it.
        clock->advance(3599s);
        app->run_command();
        EXPECT_FALSE(app->is_running(id));
        if (c.switched_off) {
            app->settings.limits_on = false;
        } else {
            clock->advance(1s);
        }
        app->run_command();
        EXPECT_TRUE(app->is_running(id));
        EXPECT_FALSE(app->limit_reached);
        tick_until_idle(*app, id);
        ASSERT_EQ(app->find_item(id)->status, model::Status::Complete);
        // Equal hashes show that the part fetched after the pause joins the first part without a
        // gap or an overlap.
        EXPECT_EQ(test::file_sha256(app->find_item(id)->dest), engine::test::source_sha256());
    }
}

TEST_F(VolumeLimitTest, TheUsageRecordStaysOneWindowLongWithTheLimitOff) {
    auto clock = std::make_shared<ManualClock>(ten_o_clock);
    auto app = make_app({}, clock);
    app->settings.limits_on = false;
    app->settings.limits_hours = 1;
    const std::uint64_t id = add_row(*app, "/file.bin?rate=300000", "off.bin").id;
    app->start_download(id, false);
    std::size_t frames_with_bytes = 0;
    // Each frame moves the app's clock by 20 minutes, while the short real sleep lets more bytes
    // arrive for the next one.
    for (int frame = 0; frame < 40 && app->is_running(id); ++frame) {
        const std::uint64_t before = app->find_item(id)->downloaded;
        clock->advance(20min);
        app->run_command();
        if (app->find_item(id)->downloaded > before) ++frames_with_bytes;
        std::this_thread::sleep_for(20ms);
        // Three frames make an hour: nothing older than that is kept.
        EXPECT_LE(app->quota.entries.size(), 3U) << frame;
        // The bound is strict: entries aged 0, 20 and 40 minutes may stay, and one exactly an hour
        // old must be gone.
        for (const auto& entry : app->quota.entries) EXPECT_LT(clock->now() - entry.at, 1h) << frame;
    }
    // Without more than three frames that brought bytes, the bound of three entries would hold
    // even if nothing were ever dropped.
    EXPECT_GT(frames_with_bytes, 3U);
    app->stop_download(id);
    tick_until_idle(*app, id);
}

TEST(Quota, EntriesAWindowOldLeaveAndTheWaitIsUntilEnoughLeft) {
    using Instant = Quota::Instant;
    const Instant start = Instant{} + 10h;
    Quota quota;
    quota.entries = {{start, 600}, {start + 10s, 300}, {start + 20s, 100}};
    const std::chrono::seconds window{60};
    struct Case {
        std::string name;
        std::chrono::seconds at;
        std::uint64_t limit;
        std::uint64_t used;
        std::chrono::seconds wait;
    };
    // Asked in this order: each drops what is a window old.
    const Case cases[] = {
        {"under the limit: no wait", 30s, 2000, 1000, 0s},
        {"the oldest must leave", 30s, 1000, 1000, 30s},
        {"the two oldest must leave", 30s, 150, 1000, 40s},
        {"a window old counts as gone", 60s, 1000, 400, 0s},
        {"the newest too", 70s, 50, 100, 10s},
    };
    // One quota serves all the cases, so their times must not go backwards: what left at 60 s
    // cannot return. For the limit of 150 at 30 s, 1000 bytes count; 400 remain when the first
    // entry leaves at 60 s, still too many, and 100 when the second leaves at 70 s, hence a wait
    // of 40 s. A total equal to the limit already waits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quota::used(quota, start + c.at, window), c.used);
        EXPECT_EQ(quota::wait(quota, start + c.at, c.limit, window), c.wait);
    }
}

}  // namespace
}  // namespace harvel::app

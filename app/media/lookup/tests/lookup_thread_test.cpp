// The video dialog's look-up thread: its outcome is in the slot before the
// window is woken, and a thread that cannot start leaves the system's
// reason there at once.

#include "app/media/lookup/lookup_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "engine/async/runtime.h"
#include "testing/temp_folder.h"
#include "tools/tests/proc_test_support.h"

namespace harvel::app::media {
namespace {

// Counts the wakes and notes whether the slot was already filled at the wake. Both fields are
// atomic since the wake can run on the look-up's thread while the test polls them. The watch must
// outlive the last wake, because the wake holds a bare `this`.
struct WakeWatch {
    std::shared_ptr<LookupSlot> slot = LookupSlot::make_empty();
    std::atomic<int> wakes{0};
    std::atomic<bool> filled_before_wake{false};

    WakeFunction wake() {
        return wake_calling([this] {
            // peek() leaves the outcome in place for the test's own take(). The flag is stored
            // before the count goes up, so a test that has seen one wake reads the flag that wake
            // wrote.
            filled_before_wake = slot->peek().has_value();
            ++wakes;
        });
    }
};

TEST(LookupThread, TheOutcomeIsInTheSlotBeforeTheWake) {
    const testing::TempFolder folder;
    // The script prints its error on stderr and exits with 1, which the look-up has to turn into a
    // LookupFailed carrying that text.
    const auto stand_in = tools::test::script(folder.path() / "yt-dlp",
                                              "echo 'ERROR: Unsupported URL: x' >&2; exit 1");
    engine::Runtime runtime{1};
    WakeWatch watch;
    std::string thread_name;
    const launch::ThreadStart named = [&](const std::string& name, launch::Job job) {
        thread_name = name;
        return launch::start_detached_thread(name, std::move(job));
    };
    start_dialog_lookup({.ytdlp = stand_in, .page = "https://a.example/page", .context = {}},
                        runtime, watch.slot, watch.wake(), named);
    EXPECT_EQ(thread_name, "video-lookup");
    // Waits at most 3000 x 20 ms = 60 s and stops at the first wake.
    for (int i = 0; i < 3000 && watch.wakes == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(watch.wakes, 1);
    EXPECT_TRUE(watch.filled_before_wake);
    const auto outcome = watch.slot->take();
    ASSERT_TRUE(outcome);
    const auto* failed = std::get_if<LookupFailed>(&*outcome);
    ASSERT_TRUE(failed);
    EXPECT_NE(failed->error.find("Unsupported URL"), std::string::npos) << failed->error;
}

TEST(LookupThread, AThreadThatCannotStartSaysWhy) {
    engine::Runtime runtime{1};
    WakeWatch watch;
    const launch::ThreadStart refused = [](const std::string&,
                                           launch::Job) -> std::expected<void, std::string> {
        return std::unexpected(std::string("Resource temporarily unavailable"));
    };
    start_dialog_lookup({.ytdlp = "yt-dlp", .page = "https://a.example/page", .context = {}},
                        runtime, watch.slot, watch.wake(), refused);
    // No waiting here: the refusal drops the job unrun, so the outcome and the wake must both have
    // come from within start_dialog_lookup.
    EXPECT_EQ(watch.wakes, 1);
    const auto outcome = watch.slot->take();
    ASSERT_TRUE(outcome);
    const auto* failed = std::get_if<LookupFailed>(&*outcome);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, "Resource temporarily unavailable");
}

}  // namespace
}  // namespace harvel::app::media

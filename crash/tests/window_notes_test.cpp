// The window notes over scripted frames: what is logged when a dialog
// opens and closes, in which order two dialogs are logged, a note made
// twice, and which windows the record gives in the middle of a frame.

#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "crash/monitor_client.h"
#include "crash/tests/monitor_rig.h"
#include "crash/window_notes.h"
#include "logging/logger.h"

namespace harvel::crash {
namespace {

// Collects what the window notes log while a test runs. The notes are free functions whose state
// lives outside the fixture, and nothing here resets it, so windows left open by one test are
// still open for the next one in the same process.
class WindowNotes : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the message is kept, without time or level. The line end is still added, hence the
        // newline in each expected text.
        sink->set_pattern("%v");
        log->sinks().push_back(sink);
        level = log->level();
        log->set_level(spdlog::level::info);
    }
    void TearDown() override {
        // The logger is fetched by name and not made for the test, so the sink and the level must
        // both be undone.
        std::erase(log->sinks(), sink);
        log->set_level(level);
    }
    // One frame of the main window with these windows drawn; the lines it logged.
    std::vector<std::string> frame(const std::vector<std::string>& windows) {
        // The sink keeps earlier lines too, so the count taken here marks where this frame's
        // begin. That works only until the sink's 64 lines are full, because from then on the
        // count no longer grows.
        const std::size_t before = sink->last_formatted().size();
        note_window_shown("main");
        for (const auto& id : windows) note_window_shown(id);
        end_frame_windows();
        const auto lines = sink->last_formatted();
        return {lines.begin() + static_cast<long>(before), lines.end()};
    }
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    std::shared_ptr<spdlog::logger> log = logging::logger("harvel::crash");
    spdlog::level::level_enum level = spdlog::level::info;
};

TEST_F(WindowNotes, ADialogIsLoggedWhenItOpensAndWhenItClosesAndNotBetween) {
    using Lines = std::vector<std::string>;
    // This holds only if main is not open yet, so no earlier test may have drawn a frame in this
    // process.
    EXPECT_EQ(frame({}), (Lines{"window opened: main\n"}));
    EXPECT_EQ(frame({"properties-7"}), (Lines{"window opened: properties-7\n"}));
    EXPECT_EQ(frame({"properties-7"}), Lines{});
    EXPECT_EQ(frame({"properties-7"}), Lines{});
    EXPECT_EQ(frame({}), (Lines{"window closed: properties-7\n"}));
}

TEST_F(WindowNotes, DialogsOfOneFrameAreLoggedSortedAndANoteCountsOnce) {
    using Lines = std::vector<std::string>;
    // Opens main and closes any leftovers, so that the next frame logs nothing but its dialogs.
    frame({});
    EXPECT_EQ(frame({"options", "about", "options"}), (Lines{"window opened: about\n", "window opened: options\n"}));
    EXPECT_EQ(take_record(), (Lines{"about", "main", "options"}));
    // Openings come before closings, each sorted by itself; one sorted list would have put about
    // first.
    EXPECT_EQ(frame({"options", "zz-progress"}), (Lines{"window opened: zz-progress\n", "window closed: about\n"}));
}

TEST_F(WindowNotes, TheRecordDuringAFrameIsTheLastFramesWindows) {
    frame({"grabber"});
    note_window_shown("main");
    note_window_shown("updates");
    // updates is noted but its frame has not ended, so the record still gives the finished frame
    // with grabber.
    EXPECT_EQ(take_record(), (std::vector<std::string>{"grabber", "main"}));
    end_frame_windows();
    EXPECT_EQ(take_record(), (std::vector<std::string>{"main", "updates"}));
}


TEST_F(WindowNotes, TheMonitorsApplicationStateListsTheOpenWindows) {
    frame({"properties-7"});
    test::test_log_text();
    test::RuntimeFolder runtime;
    test::ScriptedMonitor monitor({});
    const auto client = test::start_monitor(test::ScriptedMonitor::program(), monitor.data());
    monitor.started();
    ASSERT_TRUE(client);
    client->send_app_state(AppState{.downloads = 3, .running = 1, .queues = 2, .windows = take_record(), .scale = 1});
    // The record is not answered: wait for the monitor to have it.
    auto frames = monitor.frames();
    // The deadline only bounds a failing run; the loop ends as soon as a message is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (frames.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        frames = monitor.frames();
    }
    ASSERT_FALSE(frames.empty());
    EXPECT_NE(frames[0].body.find(R"("windows":["main","properties-7"])"), std::string::npos) << frames[0].body;
    client->send_closing();
}

}  // namespace
}  // namespace harvel::crash

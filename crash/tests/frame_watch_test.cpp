// The marks a frame leaves for the freeze watchdog: the stage names, and
// the slow-frame line at the end of a frame part.

#include <gtest/gtest.h>

#include <memory>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "crash/frame_watch.h"
#include "logging/logger.h"

namespace harvel::crash {
namespace {

TEST(FrameWatch, StagesAreNamedAndStrayValuesReadAsTheStart) {
    struct Case {
        std::uint8_t stage;
        std::string_view name;
    };
    // 17 still has a name of its own; 18, the next value, and 255, the largest a byte holds, read
    // like stage 0.
    for (const Case& c : {Case{0, "the start of the frame"}, Case{6, "the downloads' progress"},
                          Case{13, "the torrents"}, Case{17, "the dialogs"}, Case{18, "the start of the frame"},
                          Case{255, "the start of the frame"}}) {
        EXPECT_EQ(frame_stage_name(c.stage), c.name) << int(c.stage);
    }
}

TEST(FrameWatch, AFramePartOfHalfASecondIsLoggedOnceAndOneShorterIsNot) {
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    // Only the message text, so the expected line has no time or level in front.
    sink->set_pattern("%v");
    auto log = logging::logger("harvel::crash");
    log->sinks().push_back(sink);
    // Kept to be put back at the end, when the sink is taken out too, so that other users of this
    // logger find it unchanged.
    const auto level = log->level();
    log->set_level(spdlog::level::info);

    start_frame_part(false);
    set_frame_stage(FrameStage::Progress);
    // The stamp is the start in milliseconds plus one, which leaves 0 to mean that no part is
    // running. At start + 499 the part ends, one millisecond short of the limit, so nothing is
    // logged.
    const std::uint64_t began = frame_stamp() - 1;
    check_frame_end_at(began + 499);
    EXPECT_EQ(frame_stamp(), 0u);
    EXPECT_TRUE(sink->last_formatted().empty());

    start_frame_part(true);
    set_frame_stage(FrameStage::Dialogs);
    const std::uint64_t drawn = frame_stamp() - 1;
    check_frame_end_at(drawn + 500);
    check_frame_end_at(drawn + 900);  // the part has ended: nothing more
    const auto lines = sink->last_formatted();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "a slow frame: its UI took 500 ms (at the dialogs)\n");
    std::erase(log->sinks(), sink);
    log->set_level(level);
}

}  // namespace
}  // namespace harvel::crash

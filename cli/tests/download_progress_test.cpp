// The progress a download shows on the command line: the status line, the
// JSON progress event, and the speed smoothed from one pass to the next.

#include "cli/download_progress.h"

#include <gtest/gtest.h>

namespace harvel::cli {
namespace {

using std::chrono::milliseconds;

TEST(ProgressLine, ShowsWhatIsKnownOfTheDownload) {
    struct Case {
        ProgressFigures figures;
        std::string line;
    };
    // Without a size there is no percentage and a question mark stands for the total. In the
    // second row 1.5 of 3 MB gives 50.0% and 524,288 / 1024 gives 512.000 KB. The percentage is
    // padded to the width of 100.0, and a size of zero shows 0.0% instead of dividing by it. The
    // trailing spaces cover the end of a slightly longer line drawn before.
    const Case cases[] = {
        {{.downloaded = 0, .size = std::nullopt, .speed = 0, .connections = 0, .segments = 0},
         "\r0 bytes / ?  0.000 KB/sec  conns 0  segs 0   "},
        {{.downloaded = 3 * 1'048'576 / 2, .size = 3 * 1'048'576, .speed = 524'288,
          .connections = 4, .segments = 8},
         "\r 50.0% 1.50 MB / 3.00 MB  512.000 KB/sec  conns 4  segs 8   "},
        {{.downloaded = 0, .size = 0, .speed = 0, .connections = 0, .segments = 0},
         "\r  0.0% 0 bytes / 0 bytes  0.000 KB/sec  conns 0  segs 0   "},
        {{.downloaded = 10, .size = 10, .speed = 0, .connections = 0, .segments = 1},
         "\r100.0% 10 bytes / 10 bytes  0.000 KB/sec  conns 0  segs 1   "},
    };
    for (const Case& c : cases) EXPECT_EQ(progress_line(c.figures), c.line);
}

TEST(ProgressEvent, HasEveryKeyAndNullForAnUnknownSize) {
    const ProgressFigures figures{
        .downloaded = 7, .size = std::nullopt, .speed = 3, .connections = 1, .segments = 2};
    // Compared as text, not as an object, to fix the key order and to require "size":null where
    // the key might have been left out.
    EXPECT_EQ(progress_event(figures).dump(),
              R"({"connections":1,"downloaded":7,"event":"progress","segments":2,)"
              R"("size":null,"speed":3})");
}

TEST(ProgressFigures, CountsOnlyReceivingConnectionsAndDropsTheSpeedFraction) {
    engine::DownloadSnapshot snapshot;
    snapshot.downloaded = 5;
    snapshot.size = 9;
    // Two of the four connections are receiving; a connecting or finished one must not be counted.
    for (auto state : {engine::ConnectionState{engine::ConnectionState::Receiving{}},
                       engine::ConnectionState{engine::ConnectionState::Connecting{}},
                       engine::ConnectionState{engine::ConnectionState::Receiving{}},
                       engine::ConnectionState{engine::ConnectionState::Done{}}}) {
        snapshot.connections.push_back(engine::ConnectionInfo{.state = state});
    }
    // Three segments beside four connections, so that a mix-up of the two lists would show.
    snapshot.segments.resize(3);
    const ProgressFigures figures = progress_figures(snapshot, 99.9);
    EXPECT_EQ(figures.connections, 2u);
    EXPECT_EQ(figures.segments, 3u);
    EXPECT_EQ(figures.speed, 99u);
    // A negative speed must be held at zero before the conversion, because converting a negative
    // double to an unsigned integer is undefined.
    EXPECT_EQ(progress_figures(snapshot, -4).speed, 0u);
}

TEST(SpeedGauge, SmoothsTheRateOverPasses) {
    struct Pass {
        milliseconds after_start;
        std::uint64_t downloaded;
        double shown;
    };
    // The times are passed in by the test, so the gauge is checked without sleeping and gives the
    // same figures on each run.
    const SpeedGauge::Clock::time_point start{};
    SpeedGauge gauge(start);
    // Each pass shows 0.3 * new rate + 0.7 * last speed. 1000 bytes in half a second give 2000; a
    // pass without data gives 0.7 * 2000 = 1400, then 980. After the count falls to 1500 the next
    // pass measures from there: one byte over no elapsed time is taken as one per millisecond,
    // 1000 a second, so 300 + 480.2 = 780.2.
    const Pass passes[] = {
        {milliseconds(0), 0, 0},             // nothing measured yet
        {milliseconds(500), 1000, 2000},     // the first rate as it is
        {milliseconds(1000), 2000, 2000},    // same rate, same speed
        {milliseconds(1500), 2000, 1400},    // no data: falls by 0.7
        {milliseconds(2000), 2000, 980},
        {milliseconds(2500), 1500, 686},     // a count that went down adds nothing
        {milliseconds(2500), 1501, 0.3 * 1000 * 1 + 0.7 * 686},  // at least a millisecond
    };
    for (const Pass& pass : passes) {
        // A tolerance is needed because 0.3 and 0.7 have no exact binary form.
        EXPECT_NEAR(gauge.measure(pass.downloaded, start + pass.after_start), pass.shown, 1e-6)
            << pass.after_start.count() << " ms";
    }
}

TEST(SpeedGauge, AWeightOfOneShowsTheLastPassAlone) {
    const SpeedGauge::Clock::time_point start{};
    // With a weight of one the previous speed counts for nothing, so a pass without data drops
    // straight to zero. The third pass is 2000 bytes in half a second, hence 4000.
    SpeedGauge gauge(start, 1.0);
    EXPECT_DOUBLE_EQ(gauge.measure(1000, start + milliseconds(1000)), 1000);
    EXPECT_DOUBLE_EQ(gauge.measure(1000, start + milliseconds(2000)), 0);
    EXPECT_DOUBLE_EQ(gauge.measure(3000, start + milliseconds(2500)), 4000);
    EXPECT_DOUBLE_EQ(gauge.measure(3500, start + milliseconds(3500)), 500);
}

}  // namespace
}  // namespace harvel::cli

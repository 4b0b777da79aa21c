// What the details area draws, without a display: the segment map's
// columns for each shown segment (a run of done columns after its start
// marker, nothing without a known size) and the connections table's rows
// (by number, counted from 1, each state in words, a server's limit in the
// singular or plural).

#include <gtest/gtest.h>

#include <vector>

#include "engine/error.h"
#include "ui/progress/details/connection_rows.h"
#include "ui/progress/details/segment_columns.h"

namespace harvel::ui::progress {
namespace {

// With 511000 bytes the expected values put one column at 1000 bytes. The segment from 255500
// starts at 255.5, so its marker is column 256. Its 25550 done bytes end at 281050, so the done
// run goes from 257 to 280, last column included.
TEST(progress_details, EachSegmentPaintsItsDoneColumnsAfterItsStartMarker) {
    const std::uint64_t size = 511 * 1000;
    struct Case {
        const char* name;
        ShownSegment segment;
        SegmentPaint paint;
    };
    // A run needs at least one column after the marker. 510000 puts the marker on 510, the last
    // column, so even done bytes reaching the end leave no run and the first column stays empty.
    const Case cases[] = {
        {"nothing done yet", {0, 0}, {std::nullopt, 0, 0}},
        {"the first tenth", {0, 51100}, {1, 50, 0}},
        {"from the middle", {255500, 25550}, {257, 280, 256}},
        {"done past the end is cut at the end", {510000, 5000}, {std::nullopt, 0, 510}},
        {"the whole file", {0, static_cast<double>(size)}, {1, 510, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<ShownSegment> one{c.segment};
        EXPECT_EQ(segment_columns(one, size), std::vector<SegmentPaint>{c.paint}) << c.name;
    }
    // Ten bytes are far less than one column, so these eight identical segments test that the
    // markers alone are kept, without merging duplicates.
    const std::vector<ShownSegment> eight(8, ShownSegment{0, 10});
    EXPECT_EQ(segment_columns(eight, size).size(), 8U) << "one marker per connection";
    EXPECT_TRUE(segment_columns(eight, std::nullopt).empty()) << "an unknown size shows only the background";
    EXPECT_TRUE(segment_columns(eight, 0).empty());
}

TEST(progress_details, ConnectionsAreListedByNumberWithTheirStateInWords) {
    using engine::ConnectionInfo;
    using engine::ConnectionState;
    using engine::DownloadError;
    // The ids are out of order and have a gap, so the test can tell sorting by id from keeping the
    // input order.
    const std::vector<ConnectionInfo> connections{
        {.id = 2, .state = {ConnectionState::Receiving{}}, .bytes = 2048, .speed = 0},
        {.id = 0, .state = {ConnectionState::Connecting{}}, .bytes = 0, .speed = 0},
        {.id = 1, .state = {ConnectionState::Limited{.n = 2, .host = "127.0.0.1"}}, .bytes = 0, .speed = 0},
        {.id = 3, .state = {ConnectionState::Limited{.n = 1, .host = "example.test"}}, .bytes = 0, .speed = 0},
        {.id = 4, .state = {ConnectionState::Done{}}, .bytes = 5, .speed = 0},
        {.id = 9, .state = {ConnectionState::Retrying{DownloadError{DownloadError::ShortSegment{}}}}, .bytes = 7,
         .speed = 0},
    };
    const auto rows = connection_rows(connections);
    ASSERT_EQ(rows.size(), connections.size());
    // The number is the id plus one, not the row's position: id 9 in the sixth row reads "10".
    const std::vector<std::string> numbers{"1", "2", "3", "4", "5", "10"};
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].number, numbers[i]);
    EXPECT_EQ(rows[0].info, "Connecting...");
    EXPECT_EQ(rows[1].info, "127.0.0.1 allows 2 connections");
    EXPECT_EQ(rows[2].info, "Receiving data...");
    EXPECT_EQ(rows[3].info, "example.test allows 1 connection");
    EXPECT_EQ(rows[4].info, "");
    EXPECT_EQ(rows[5].info, "Retrying: the connection closed before the part was complete");
    // Row 2 is the connection with id 2, first in the input; its 2048 bytes divided by 1024 give
    // 2.000.
    EXPECT_EQ(rows[2].downloaded, "2.000 KB");
}

}  // namespace
}  // namespace harvel::ui::progress

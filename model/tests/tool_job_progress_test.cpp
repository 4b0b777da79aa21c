// Tool jobs shown as downloads: the status and error text of each phase,
// the parts and the rate the record carries.

#include "model/rows/tool_job_progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>


namespace harvel::model {
namespace {

using engine::DownloadStatus;
using engine::SavedSegment;
using Failed = ToolJobStatus::Failed;

// Fills in tool job states by hand, turns each into a download snapshot together with this one
// constant row, and compares the result. The phase decides the status and error text, the totals
// decide the parts, and the rate appears as the speed of a connection. When a job carries a
// transfer of its own, the parts and connections come from that transfer instead.
const Item row = Item::create(3, engine::Url::parse("https://v.test/watch?v=1").value(), "/dl/a.mp4", Category{});

TEST(ToolJobProgress, EachPhaseGivesItsStatusAndText) {
    // Stands in for the lookup of known tool errors. A returned text replaces the tool's message;
    // none lets the message through unchanged, as with "HTTP Error 410".
    const KnownToolError known = [](std::string_view problem) -> std::optional<std::string> {
        if (problem == "File name too long") return "the file name is too long. Choose a shorter one";
        return std::nullopt;
    };
    struct Case {
        const char* name;
        std::variant<ToolJobStatus::Running, ToolJobStatus::Finished, Failed, ToolJobStatus::Cancelled> phase;
        DownloadStatus status;
        std::optional<std::string> error;
    };
    // The second member of a failure tells its kind. No list means the tool itself failed, and its
    // message goes through the lookup. A list, even an empty one, means joining failed; only a
    // filled one adds the sentence about kept files, which names them without their folder.
    const Case cases[] = {
        {"downloading", ToolJobStatus::Running{false}, DownloadStatus::Downloading, {}},
        {"joining", ToolJobStatus::Running{true}, DownloadStatus::Merging, {}},
        {"finished", ToolJobStatus::Finished{"/dl/a.mp4"}, DownloadStatus::Complete, {}},
        {"cancelled", ToolJobStatus::Cancelled{}, DownloadStatus::Stopped, {}},
        {"join failed with parts",
         Failed{"ffmpeg exited 1", std::vector<std::filesystem::path>{"/dl/a.f137.mp4", "/dl/a.f251.webm"}},
         DownloadStatus::Failed,
         "its picture and sound couldn't be joined into one file (ffmpeg exited 1)"
             ". What was downloaded stays in the folder for Resume to join again (a.f137.mp4, a.f251.webm); "
             "deleting the download with \"Also delete the file from disk\" removes it"},
        {"join failed without parts", Failed{"ffmpeg exited 1", std::vector<std::filesystem::path>{}},
         DownloadStatus::Failed,
         "its picture and sound couldn't be joined into one file (ffmpeg exited 1)"},
        {"known tool error", Failed{"File name too long", std::nullopt}, DownloadStatus::Failed,
         "the file name is too long. Choose a shorter one"},
        {"unknown tool error", Failed{"HTTP Error 410", std::nullopt}, DownloadStatus::Failed, "HTTP Error 410"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolJobStatus job;
        job.phase = c.phase;
        job.log.push_back({1, {}, "[download] 10%"});
        const auto snapshot = tool_job_progress(job, row, known);
        EXPECT_EQ(snapshot.status, c.status);
        EXPECT_EQ(snapshot.error_text, c.error);
        EXPECT_EQ(snapshot.url, row.url);
        // Stops the test here if the log is empty, because the next line indexes it.
        ASSERT_EQ(snapshot.log.size(), 1u);
        EXPECT_EQ(snapshot.log[0].text, "[download] 10%");
        if (c.status == DownloadStatus::Complete) {
            EXPECT_EQ(snapshot.path, std::filesystem::path("/dl/a.mp4"));
        }
    }
}

// Tells no rate at all (no connection) from a rate of zero (a connection with speed 0); the cases
// below rely on the difference.
std::optional<std::uint64_t> shown_rate(const engine::DownloadSnapshot& snapshot) {
    if (snapshot.connections.empty()) return std::nullopt;
    return snapshot.connections.front().speed;
}

TEST(ToolJobProgress, PartsAndRate) {
    constexpr auto most = std::numeric_limits<std::uint64_t>::max();
    engine::DownloadSnapshot transfer;
    // Each part is its start, the position reached and its end: the first is complete, the second
    // has 5 of its 10 bytes.
    transfer.segments = {{0, 10, 10}, {10, 15, 20}};
    struct Case {
        const char* name;
        bool post_processing;
        std::optional<std::uint64_t> total;
        std::uint64_t downloaded;
        double rate;
        bool own_transfer;
        std::vector<SavedSegment> parts;
        std::optional<std::uint64_t> speed;
    };
    // A known total gives one part from 0, filled no further than the total: 1200 of 1000 shows
    // {0, 1000, 1000}, while the downloaded count stays 1200. Without a total there is no end to
    // draw, so no part. Rates drop their fraction, 1234.9 to 1234; negative and not-a-number
    // become 0, and 1e30 becomes the largest 64-bit value, since converting an out-of-range double
    // is undefined in C++. Post-processing shows no rate even when the job still reports 99.
    const Case cases[] = {
        {"unknown total", false, {}, 500, 1234.9, false, {}, 1234},
        {"known total", false, 1000, 400, 10, false, {{0, 400, 1000}}, 10},
        {"more than the total", false, 1000, 1200, 10, false, {{0, 1000, 1000}}, 10},
        {"own transfer", false, 20, 15, 99, true, {{0, 10, 10}, {10, 15, 20}}, {}},
        {"post-processing", true, 1000, 1000, 99, false, {{0, 1000, 1000}}, {}},
        {"negative rate", false, {}, 0, -5, false, {}, 0},
        {"not a number", false, {}, 0, std::nan(""), false, {}, 0},
        {"beyond 64 bits", false, {}, 0, 1e30, false, {}, most},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolJobStatus job;
        job.phase = ToolJobStatus::Running{c.post_processing};
        job.total = c.total;
        job.downloaded = c.downloaded;
        job.rate = c.rate;
        // Left unset in the other cases. This transfer has parts but no connections, so the job's
        // rate of 99 isn't shown.
        if (c.own_transfer) job.transfer = transfer;
        const auto snapshot = tool_job_progress(job, row);
        EXPECT_EQ(snapshot.size, c.total);
        EXPECT_EQ(snapshot.downloaded, c.downloaded);
        EXPECT_EQ(snapshot.segments, c.parts);
        EXPECT_EQ(shown_rate(snapshot), c.speed);
    }
}

TEST(ToolJobProgress, AJobsOwnTransferShowsEveryConnectionThatRuns) {
    engine::DownloadSnapshot transfer;
    for (std::uint32_t id = 1; id <= 8; ++id) {
        engine::ConnectionInfo connection;
        connection.id = id;
        connection.state = engine::ConnectionState{engine::ConnectionState::Receiving{}};
        // The speeds run from 1000 to 8000 and add up to 36000, the job's own rate. A snapshot
        // that folded them into one connection would show 36000 and a count of 1.
        connection.speed = 1000 * id;
        transfer.connections.push_back(connection);
    }
    ToolJobStatus job;
    job.total = 8000;
    job.downloaded = 100;
    job.rate = 36000;
    job.transfer = transfer;
    const auto snapshot = tool_job_progress(job, row);
    // Must hold before the last connection is read, as back() on an empty list is undefined.
    ASSERT_EQ(snapshot.connections.size(), 8u);
    EXPECT_EQ(snapshot.connections.back().speed, 8000u);
}

}  // namespace
}  // namespace harvel::model

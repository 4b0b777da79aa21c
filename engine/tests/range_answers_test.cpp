// Answers to a download's range requests that would put bytes of another
// kind beside those already written: another coding, another version of the
// file. None of them is written; the download ends with the whole file or
// with an error, never with a mix.

#include <gtest/gtest.h>

#include <string>

#include "engine/tests/rig/download.h"
#include "testing/temp_folder.h"

namespace harvel::engine {
namespace {

using test::sha256_hex;
using test::source_sha256;

using RangeAnswers = test::DownloadRig;

// The first connection is held back so that the others ask for ranges.
constexpr std::string_view slow_first = "rate_conn=0&rate=1000000";

TEST_F(RangeAnswers, RangesInAnotherCodingAreNoRangesAndTheFileComesWhole) {
    auto handle = start(
        into_folder(server->url("/file.bin?range_encoding=gzip&" + std::string(slow_first))),
        options());
    const TaskResult result = wait(handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(result->path)), source_sha256());
    EXPECT_EQ(Download::snapshot(handle).resumable, 0);

    bool ranged = false;
    for (const auto& record : server->requests()) {
        EXPECT_EQ(record.head.header("Accept-Encoding"), "identity") << record.raw_head;
        if (record.head.header("Range")) ranged = true;
    }
    EXPECT_TRUE(ranged);
}

// The first answer is plain and cut short; the server serves no ranges and
// from then on sends the whole file gzipped. The redo from byte 0 is in
// another coding than the bytes already written, so it is not written.
TEST_F(RangeAnswers, AWholeAnswerInAnotherCodingIsNotTheFileWhenRangesFail) {
    server->set_request_hook([](const harvel::testing::RequestContext& request,
                                harvel::testing::RouteOptions& route) {
        route.ranges = false;
        if (request.connection == 0 && request.request_on_connection == 0) {
            route.cut = harvel::testing::Cut{.after = 200'000};
        } else {
            route.gzip_whole = true;
        }
    });
    auto handle = start(into_folder(server->url("/file.bin")), options());
    const TaskResult result = wait(handle);
    ASSERT_FALSE(result) << "the gzipped bytes were taken for the file";
    EXPECT_EQ(result.error().text(), "the file changed on the server");
}

// The file moves to a new version every second request and the server
// serves ranges of whatever version it has, If-Range or not.
TEST_F(RangeAnswers, RangesOfANewerVersionAreTheFileChangedNeverAMix) {
    const std::string changing = "change_every=2&change=both&if_range=ignore&";
    const std::string queries[] = {
        "etag=%22v%22&" + changing,                 // the tag changes
        "last_modified=1700000000&" + changing,     // only the date, never sent as If-Range
        "last_modified=1700000000&date=1&" + changing,  // the date, sent and ignored
    };
    for (const std::string& query : queries) {
        SCOPED_TRACE(query);
        const std::string name = "file" + std::to_string(&query - queries) + ".bin";
        // Connections are counted over the whole server: this case's first
        // is the one held back, or it may fetch the whole file alone before
        // any range is answered.
        const std::string slow_first_here =
            "rate=1000000&rate_conn=" + std::to_string(server->counters().connections);
        auto handle = start(DownloadRequest{test::url_of(server->url("/file.bin?" + query +
                                                                     slow_first_here)),
                                            Destination{Destination::ExactFile{folder.path() / name}},
                                            {}},
                            options());
        const TaskResult result = wait(handle);
        ASSERT_FALSE(result) << "a file of several versions was reported whole";
        EXPECT_EQ(result.error().text(), "the file changed on the server");
    }
}

TEST_F(RangeAnswers, ADateThatProvesTheVersionIsSentAsIfRange) {
    auto handle = start(
        into_folder(server->url("/file.bin?last_modified=1700000000&date=1&" + std::string(slow_first))),
        options());
    const TaskResult result = wait(handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(result->path)), source_sha256());
    int ranged = 0;
    for (const auto& record : server->requests()) {
        if (!record.head.header("Range")) continue;
        ++ranged;
        EXPECT_EQ(record.head.header("If-Range"), "Tue, 14 Nov 2023 22:13:20 GMT");
    }
    EXPECT_GT(ranged, 0);
}

// Servers behind one name that tag the same file each their own way: a new
// tag with the kept date is the same file, and later ranges ask by date.
TEST_F(RangeAnswers, ANewTagWithTheKeptDateIsTheSameFile) {
    server->set_request_hook([](const harvel::testing::RequestContext& request,
                                harvel::testing::RouteOptions& route) {
        if (request.head.header("Range")) route.etag = "\"other\"";
    });
    auto handle = start(into_folder(server->url("/file.bin?etag=%22v%22&last_modified=1700000000&"
                                                "date=1&if_range=ignore&" +
                                                std::string(slow_first))),
                        options());
    const TaskResult result = wait(handle);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(sha256_hex(harvel::testing::read_file(result->path)), source_sha256());
}

}  // namespace
}  // namespace harvel::engine

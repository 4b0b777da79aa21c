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

}  // namespace
}  // namespace harvel::engine

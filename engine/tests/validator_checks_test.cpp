// Whether the server still has the same file: full answers against the
// saved tag and date, a tag changed after If-Range, and the re-read overlap.

#include "engine/transfer/validator_checks.h"

#include <gtest/gtest.h>

#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/disk.h"

using namespace harvel::engine;
using namespace harvel::engine::test;
using harvel::testing::TempFolder;

namespace {

constexpr std::uint64_t size = 5000;
const std::string strong = "\"abc\"";
const std::string date = "Wed, 01 May 2024 10:00:00 GMT";
const std::string other_date = "Thu, 02 May 2024 10:00:00 GMT";

// A full answer from `host` with the given headers.
ResponseHead answer(std::string host, std::optional<std::string> etag,
                    std::optional<std::string> last_modified) {
    ResponseHead head;
    head.status = 200;
    head.url = *Url::parse("http://" + host + "/file.bin");
    if (etag) head.headers.add("ETag", *etag);
    if (last_modified) head.headers.add("Last-Modified", *last_modified);
    return head;
}

}  // namespace

TEST(ValidatorChecks, AFullAnswerIsTheSameFileWhenItRepeatsTheSavedValidator) {
    struct Case {
        const char* name;
        Validators saved;
        ResponseHead head;
        std::optional<std::uint64_t> length;
        bool same;
    };
    const Validators tagged{strong, "a.test", date};
    const Validators dated{{}, {}, date};
    const Case cases[] = {
        {"same tag, same size", tagged, answer("a.test", strong, {}), size, true},
        {"same tag, other size", tagged, answer("a.test", strong, {}), size + 1, false},
        {"same tag, no size", tagged, answer("a.test", strong, {}), {}, false},
        {"other tag", tagged, answer("a.test", "\"new\"", date), size, false},
        {"tag from another host: the date counts", tagged, answer("b.test", "\"new\"", date), size,
         true},
        {"another host, other date", tagged, answer("b.test", strong, other_date), size, false},
        {"date only", dated, answer("a.test", {}, date), size, true},
        {"date only, changed", dated, answer("a.test", {}, other_date), size, false},
        {"nothing saved: the size decides", {}, answer("a.test", "\"x\"", {}), size, true},
        {"nothing saved, other size", {}, answer("a.test", {}, {}), 10, false},
    };
    asio::io_context io;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto context = new_context(io, size, nullptr);
        context->validators = test.saved;
        EXPECT_EQ(answer_matches_validators(*context, test.head, test.length), test.same);
    }
}

TEST(ValidatorChecks, OnlyAChangedTagAfterAStrongIfRangeIsTheSameFile) {
    struct Case {
        const char* name;
        bool ranges_announced;
        std::optional<std::string> sent;  // the If-Range tag
        ResponseHead head;
        std::uint64_t length;
        bool same_file;
    };
    const Case cases[] = {
        {"tag changed, date and size kept", false, strong, answer("a.test", "\"new\"", date), size,
         true},
        {"weak tag sent", false, "W/\"abc\"", answer("a.test", "\"new\"", date), size, false},
        {"no tag sent", false, {}, answer("a.test", "\"new\"", date), size, false},
        {"answer without a tag", false, strong, answer("a.test", {}, date), size, false},
        {"answer with the same tag", false, strong, answer("a.test", strong, date), size, false},
        {"date changed", false, strong, answer("a.test", "\"new\"", other_date), size, false},
        {"size changed", false, strong, answer("a.test", "\"new\"", date), size - 1, false},
        // With ranges announced the tags are not compared.
        {"ranges announced, same tag", true, strong, answer("a.test", strong, date), size, true},
        {"ranges announced, no tag", true, strong, answer("a.test", {}, date), size, true},
        {"ranges announced, weak tag sent", true, "W/\"abc\"", answer("a.test", {}, date), size,
         false},
    };
    asio::io_context io;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto context = new_context(io, size, nullptr);
        context->ranges_announced = test.ranges_announced;
        context->validators = Validators{strong, "a.test", date};
        const std::optional<std::string_view> sent =
            test.sent ? std::optional<std::string_view>(*test.sent) : std::nullopt;
        EXPECT_EQ(etag_changed_same_file(*context, sent, test.head, test.length), test.same_file);
        // The saved tag is forgotten exactly when it no longer names the file.
        EXPECT_EQ(context->validators.etag.has_value(), !test.same_file);
        EXPECT_EQ(context->validators.etag_host.has_value(), !test.same_file);
        EXPECT_EQ(context->validators.last_modified, date);
    }
}

TEST(ValidatorChecks, TheOverlapMustRepeatThePartFile) {
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;  // as they arrive, from byte 936 on
        std::vector<std::size_t> dropped;
        bool changed;  // the last chunk is refused as another file
    };
    const std::uint64_t first = 936;  // 64 bytes before a job's start at 1000
    Chunk differs = pattern(first, 64);
    differs[63] ^= 0xff;
    const Case cases[] = {
        {"one chunk holding the overlap and more", {pattern(first, 100)}, {64}, false},
        {"overlap across chunks",
         {pattern(first, 40), pattern(first + 40, 60), pattern(1036, 10)},
         {40, 24, 0},
         false},
        {"exactly the overlap", {pattern(first, 64)}, {64}, false},
        {"last overlap byte differs", {differs}, {}, true},
        {"differs in a later chunk", {pattern(first, 10), Chunk(20, 0)}, {10}, true},
    };
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    ASSERT_TRUE(file->write_all_at(0, pattern(0, 1000)));
    Runtime runtime;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        OverlapCheck check(file, first, 64);
        std::vector<std::size_t> dropped;
        std::optional<DownloadError> error;
        for (const Chunk& chunk : test.chunks) {
            auto result = runtime.run(check.check(chunk));
            if (!result) {
                error = result.error();
                break;
            }
            dropped.push_back(*result);
        }
        EXPECT_EQ(dropped, test.dropped);
        EXPECT_EQ(error.has_value(), test.changed);
        if (error) {
            EXPECT_TRUE(error->is<DownloadError::FileChanged>()) << error->diagnostic();
        } else {
            EXPECT_TRUE(check.done());
        }
    }

    // A part file shorter than the overlap is a disk error, not another file.
    OverlapCheck past_end(file, 990, 64);
    auto result = runtime.run(past_end.check(pattern(990, 64)));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<DownloadError::Disk>()) << result.error().diagnostic();
}

// Writing a download that comes as one stream: the body and its counts,
// early ends and errors, a cancel while throttled, and a full disk.

#include "engine/transfer/stream_writer.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/tests/rig/basics.h"
#include "engine/tests/rig/disk.h"

using namespace harvel::engine;
using namespace harvel::engine::test;
using harvel::testing::TempFolder;
using namespace std::chrono_literals;

namespace {

using Step = ScriptedBody::Step;

// Serves both as the scripted failure and as the source of the expected kind, so the two can't
// drift apart.
DownloadError lost() { return DownloadError::Connection{ConnectionFailure::Lost, "reset"}; }

// Gathers everything a case looks at, because the runtime and the shared state end with
// write_body.
struct Written {
    std::expected<std::uint64_t, DownloadError> result;
    std::string file;
    DownloadProgress progress;
};

// Runs write_stream to its end on a runtime of its own. The file is read back by its path only
// after run has returned, so it shows what the stream left on disk, after a failure too.
Written write_body(ScriptedBody body, const std::filesystem::path& path) {
    Runtime runtime;
    auto file = open_part(path);
    auto shared = std::make_shared<DownloadShared>(*Url::parse("http://127.0.0.1/f"));
    auto result = runtime.run(write_stream(body, file, shared, nullptr, CancellationToken()));
    return {std::move(result), harvel::testing::read_file(path), shared->progress};
}

std::string text_of(const Chunk& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

TEST(WriteStream, WritesTheBodyAndItsCounts) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::optional<std::uint64_t> length;
        std::optional<std::uint8_t> error_kind;  // none: success
        std::string file;                        // what the part file holds after
    };
    // Each chunk starts where the one before ended: 70,000 bytes, then 3 up to 70,003, then
    // 65,536, which makes 135,539 in all. The sizes are uneven, so a wrong offset after the tiny
    // chunk would show in the file.
    const Chunk a = pattern(0, 70'000), b = pattern(70'000, 3), c = pattern(70'003, 65'536);
    const std::string abc = text_of(a) + text_of(b) + text_of(c);
    // Failures keep what came before them. "ends early" delivers 70,003 of the promised 135,539
    // bytes and still leaves them in the file, while "body error" stops after the first chunk and
    // never writes the third.
    const std::vector<Case> cases = {
        {"no length", {a, b, c}, {}, {}, abc},
        {"exact length", {a, b, c}, abc.size(), {}, abc},
        {"empty body", {}, {}, {}, ""},
        {"empty body of length 0", {}, 0, {}, ""},
        {"ends early",
         {a, b},
         abc.size(),
         DownloadError(DownloadError::ShortSegment{}).kind(),
         text_of(a) + text_of(b)},
        {"body error", {a, lost(), c}, {}, lost().kind(), text_of(a)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TempFolder folder;
        Written written = write_body(ScriptedBody(test.steps, test.length), folder.path() / "p");
        EXPECT_EQ(written.file, test.file);
        // The counts must match the bytes on disk in failed cases too.
        EXPECT_EQ(written.progress.downloaded, test.file.size());
        ASSERT_EQ(written.progress.connections.size(), 1u);
        EXPECT_EQ(written.progress.connections[0].bytes, test.file.size());
        if (test.error_kind) {
            ASSERT_FALSE(written.result);
            EXPECT_EQ(written.result.error().kind(), *test.error_kind);
            // The row becomes Done only on success. After an error it is still Receiving.
            EXPECT_TRUE(written.progress.connections[0].state.is<ConnectionState::Receiving>());
        } else {
            ASSERT_TRUE(written.result) << written.result.error().text();
            EXPECT_EQ(*written.result, test.file.size());
            EXPECT_TRUE(written.progress.connections[0].state.is<ConnectionState::Done>());
        }
    }
}

TEST(WriteStream, CancelledWhileThrottledWritesNothing) {
    Runtime runtime;
    TempFolder folder;
    auto file = open_part(folder.path() / "p");
    std::atomic<int> writes{0};
    // The counter is atomic because the stream runs apart from the test's thread, and the hook may
    // be called there.
    file->set_write_hook([&](std::uint64_t, std::uint64_t) { ++writes; });
    auto shared = std::make_shared<DownloadShared>(*Url::parse("http://127.0.0.1/f"));
    shared->limiter.set_rate(1);  // a megabyte at 1 byte/s never comes through
    CancellationToken cancel;
    ScriptedBody body({pattern(0, 1'000'000)});

    auto done = runtime.spawn(write_stream(body, file, shared, nullptr, cancel));
    // Gives the stream time to reach the limiter. Without the pause the cancel could come before
    // the wait that is meant to be interrupted.
    std::this_thread::sleep_for(20ms);
    cancel.cancel();
    // Blocks until the stream has ended, so no write can still follow the checks below.
    auto result = done.get();
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<DownloadError::Cancelled>());
    EXPECT_EQ(writes.load(), 0);
    EXPECT_EQ(std::filesystem::file_size(folder.path() / "p"), 0u);
}

TEST(WriteStream, AFullDiskEndsTheStream) {
    Runtime runtime;
    // Linux fails each write to /dev/full with "no space left on device". The device is already
    // there, hence Open::Existing.
    auto file = open_part("/dev/full", PartFile::Open::Existing);
    auto shared = std::make_shared<DownloadShared>(*Url::parse("http://127.0.0.1/f"));
    ScriptedBody body({pattern(0, 100)});
    auto result = runtime.run(write_stream(body, file, shared, nullptr, CancellationToken()));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is<DownloadError::DiskFull>()) << result.error().diagnostic();
    // Bytes count as downloaded only once they are written, so the failed chunk adds nothing.
    EXPECT_EQ(shared->progress.downloaded, 0u);
}

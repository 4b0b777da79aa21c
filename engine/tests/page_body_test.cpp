// Reading the start of a body: a page up to its limit, and a peek whose bytes
// the next reader still gets.
#include "engine/request/page_body.h"

#include <gtest/gtest.h>

#include <deque>

#include "engine/tests/rig/request_step.h"
#include "testing/generated_body.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::Body;
using harvel::testing::Framing;
using harvel::testing::RouteOptions;

struct PageRead {
    std::expected<Chunk, DownloadError> bytes;
};

// The parameters are taken by value so that they live in the coroutine's frame across the waits. A
// failed send is turned into a DownloadError, so the caller finds it in the same place as a failed
// read.
asio::awaitable<PageRead> open_and_read(HttpClient client, Url url, std::size_t limit) {
    auto sending = client.send(Request{.url = url});
    auto response = co_await std::move(sending);
    PageRead read;
    if (!response) {
        read.bytes = std::unexpected(DownloadError::from_client(response.error()));
        co_return read;
    }
    auto reading = read_page_body(std::move(*response), CancellationToken(), limit);
    read.bytes = co_await std::move(reading);
    co_return read;
}

TEST(PageBody, APageIsReadUpToItsLimitExactly) {
    auto server = start_server();
    server->put("/page", Body::generated(7, 1 << 20));
    // Chunked framing announces no total length, so the limit has to be kept by counting the bytes
    // as they arrive.
    server->set_route("/page", RouteOptions{.framing = Framing::Chunked});
    server->put("/small", Body::generated(7, 1000));
    struct Case {
        std::string path;
        std::size_t limit;
        std::size_t read;
    };
    // The page holds 1,048,576 bytes, so both of its limits cut it short. "/small" ends at 1000,
    // well under its limit, and that is a normal end, not an error.
    const Case cases[] = {
        {"/page", 262'144, 262'144},
        {"/page", 1000, 1000},
        {"/small", 262'144, 1000},
    };
    StepRig rig;
    for (const Case& c : cases) {
        const PageRead read = run_on_strand(
            *rig.runtime, open_and_read(*rig.client, url_of(server->url(c.path)), c.limit));
        ASSERT_TRUE(read.bytes) << read.bytes.error().diagnostic();
        EXPECT_EQ(read.bytes->size(), c.read) << c.path;
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print up to 262,144 bytes on each
        // side.
        EXPECT_TRUE(std::string(read.bytes->begin(), read.bytes->end()) ==
                    harvel::testing::generated_bytes(7, 0, c.read))
            << c.path;
    }
}

// A body of fixed chunks, ending with `end`.
class ListedBody final : public ResponseBody {
public:
    ListedBody(std::deque<Chunk> chunks, BodyRead end)
        : chunks_(std::move(chunks)), end_(std::move(end)) {}

    Kind kind() const override { return Kind::Plain; }
    // Hands out the chunks in order and then `end_`, which is a copy each time, so reading past
    // the end repeats the same result. The token is ignored: a cancellation seen by a test comes
    // from the reader's side.
    asio::awaitable<BodyRead> next_chunk(const CancellationToken&) override {
        if (chunks_.empty()) co_return end_;
        Chunk chunk = std::move(chunks_.front());
        chunks_.pop_front();
        co_return std::optional<Chunk>(std::move(chunk));
    }
    // Matches the three chunks of ten from three_chunks; a body with other contents would need
    // another number.
    std::optional<std::uint64_t> exact_length() const override { return 30; }
    asio::awaitable<void> release(bool, const CancellationToken&) override { co_return; }

private:
    std::deque<Chunk> chunks_;
    BodyRead end_;
};

// An empty optional is the ordinary end of a body, and an error in its place makes the body fail
// after its last chunk.
std::unique_ptr<ResponseBody> three_chunks(BodyRead end = std::optional<Chunk>()) {
    std::deque<Chunk> chunks{Chunk(10, 'a'), Chunk(10, 'b'), Chunk(10, 'c')};
    return std::make_unique<ListedBody>(std::move(chunks), std::move(end));
}

struct Peeked {
    // When this holds an error, the two fields below stay empty.
    std::expected<std::unique_ptr<PrefixedBody>, DownloadError> peek;
    Chunk bytes;       // kept in front when the peek ended
    std::string rest;  // what the peeked body then yields, to its end
};

asio::awaitable<Peeked> peek_and_read(std::unique_ptr<ResponseBody> body, CancellationToken cancel,
                                      std::size_t count) {
    auto peeking = read_body_prefix(std::move(body), count, cancel);
    Peeked peeked;
    peeked.peek = co_await std::move(peeking);
    if (!peeked.peek) co_return peeked;
    const std::span<const std::uint8_t> kept = (*peeked.peek)->kept();
    // kept() gives a view of bytes the body owns, so they are copied before the loop reads that
    // body further.
    peeked.bytes.assign(kept.begin(), kept.end());
    // Named: the reader keeps a reference to the token while it waits.
    const CancellationToken reader_token;
    for (;;) {
        auto reading = next_chunk_or_cancel(**peeked.peek, reader_token);
        auto chunk = co_await std::move(reading);
        // A failure and the ordinary end both stop the loop; `rest` then holds what came before.
        if (!chunk || !*chunk) break;
        peeked.rest.append((*chunk)->begin(), (*chunk)->end());
    }
    co_return peeked;
}

std::string text_of(const Chunk& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(PageBody, PeekedBytesComeFirstForTheNextReader) {
    struct Case {
        std::size_t count;
        std::string peeked;  // whole chunks, never cut
    };
    // The peek goes on until it has at least `count` bytes. For 15 the first chunk leaves it at
    // 10, so it takes a second and keeps 20; for 10 one chunk is enough. 100 is more than the body
    // has, and running into the end is no failure. 0 takes nothing.
    const Case cases[] = {
        {15, std::string(10, 'a') + std::string(10, 'b')},
        {10, std::string(10, 'a')},
        {100, std::string(10, 'a') + std::string(10, 'b') + std::string(10, 'c')},
        {0, ""},
    };
    Runtime runtime;
    for (const Case& c : cases) {
        const Peeked peeked =
            run_on_strand(runtime, peek_and_read(three_chunks(), CancellationToken(), c.count));
        ASSERT_TRUE(peeked.peek) << peeked.peek.error().diagnostic();
        EXPECT_EQ(text_of(peeked.bytes), c.peeked) << c.count;
        EXPECT_EQ(peeked.rest, std::string(10, 'a') + std::string(10, 'b') + std::string(10, 'c'));
        // The length still covers the whole body, peeked bytes included, because the next reader
        // gets those again.
        EXPECT_EQ((*peeked.peek)->exact_length(), 30u);
    }
}

TEST(PageBody, APeekEndsWithTheBodysFailureOrTheCancellation) {
    Runtime runtime;
    const BodyRead lost = std::unexpected(DownloadError(DownloadError::ShortSegment{}));
    // The count must exceed the body's 30 bytes. With 15 the peek would stop after two chunks and
    // never meet the failure behind the third.
    const Peeked failed =
        run_on_strand(runtime, peek_and_read(three_chunks(lost), CancellationToken(), 100));
    ASSERT_FALSE(failed.peek);
    EXPECT_EQ(failed.peek.error().diagnostic(), "ShortSegment");

    CancellationToken cancel;
    // Cancelled before the read starts, on a body whose chunks are ready and which ends normally,
    // so the error can come only from the token.
    cancel.cancel();
    const Peeked cancelled = run_on_strand(runtime, peek_and_read(three_chunks(), cancel, 100));
    ASSERT_FALSE(cancelled.peek);
    EXPECT_EQ(cancelled.peek.error().diagnostic(), "Cancelled");
}

}  // namespace
}  // namespace harvel::engine

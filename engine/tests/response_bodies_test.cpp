// Response bodies as a download reads them: a plain answer's release keeps
// its connection only when nothing but the end was left, cancellation and
// client failures arrive as the engine's kinds, and a prefix read ahead
// comes back in front of the rest.
#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "engine/request/plain_body.h"
#include "engine/request/response_body.h"
#include "engine/tests/rig/body.h"
#include "engine/tests/rig/http.h"
#include "testing/generated_body.h"
#include "testing/http_server.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::HttpServer;
using harvel::testing::RouteOptions;

constexpr std::uint64_t small_size = 1'000;
constexpr std::uint64_t large_size = 8 * 1024 * 1024;

struct Opened {
    std::unique_ptr<ResponseBody> body;
    bool reused = false;
};

asio::awaitable<Opened> open_body(HttpClient client, Request request,
                                  ResponseBody::Kind kind = ResponseBody::Kind::Plain) {
    auto sending = client.send(std::move(request));
    auto response = co_await std::move(sending);
    EXPECT_TRUE(response.has_value()) << describe(response.error());
    if (!response) co_return Opened{};
    co_return Opened{std::make_unique<PlainBody>(std::move(response->body), kind),
                     response->connection.reused};
}


// Reads `read_first` bytes (at least one chunk), releases, and tells
// whether the next request found the connection in the pool.
asio::awaitable<bool> release_then_ask_again(HttpClient client, Request first,
                                             std::size_t read_first, bool read_end,
                                             Request second) {
    CancellationToken cancel;
    auto opening = open_body(client, std::move(first));
    Opened opened = co_await std::move(opening);
    auto reading = drain(*opened.body, cancel, read_end ? SIZE_MAX : read_first);
    Drained drained = co_await std::move(reading);
    EXPECT_EQ(drained.ended, read_end);
    auto releasing = opened.body->release(read_end, cancel);
    co_await std::move(releasing);

    auto reopening = open_body(client, std::move(second));
    Opened again = co_await std::move(reopening);
    auto rest = drain(*again.body, cancel);
    co_await std::move(rest);
    co_return again.reused;
}

asio::awaitable<Drained> read_with_prefix(HttpClient client, Request request, std::size_t limit,
                                          std::size_t* kept, std::optional<std::uint64_t>* length) {
    CancellationToken cancel;
    auto opening = open_body(client, std::move(request));
    Opened opened = co_await std::move(opening);
    auto prefixing = read_body_prefix(std::move(opened.body), limit, cancel);
    auto prefixed = co_await std::move(prefixing);
    if (!prefixed) co_return Drained{.error = prefixed.error()};
    *kept = (*prefixed)->kept().size();
    *length = (*prefixed)->exact_length();
    auto reading = drain(**prefixed, cancel);
    co_return co_await std::move(reading);
}

class ResponseBodies : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = test::start_server();
        ASSERT_TRUE(server_);
        server_->put("/small", harvel::testing::Body::generated(1, small_size));
        server_->put("/large", harvel::testing::Body::generated(2, large_size));
        server_->put("/stall", harvel::testing::Body::generated(3, small_size));
        server_->set_route("/stall",
                           RouteOptions{.stall_body = harvel::testing::Stall{.after = 10}});
        server_->put("/cut", harvel::testing::Body::generated(4, small_size));
        server_->set_route("/cut", RouteOptions{.cut = harvel::testing::Cut{.after = 100}});
    }

    std::unique_ptr<HttpServer> server_;
    Runtime runtime_;
};

TEST_F(ResponseBodies, AReleaseKeepsTheConnectionOnlyWhenJustTheEndWasLeft) {
    struct Case {
        const char* path;
        std::size_t read_first;
        bool read_end;
        bool reused;
    };
    const Case cases[] = {
        {"/small", small_size, false, true},  // the one more read meets the end
        {"/small", small_size, true, true},
        {"/large", 1, false, false},  // one more chunk, then the rest is cut off
    };
    for (const Case& c : cases) {
        auto client = make_client(settings_with(loopback_names()));
        const bool reused =
            runtime_.run(release_then_ask_again(client, get(server_->url(c.path)), c.read_first,
                                                c.read_end, get(server_->url("/small"))));
        EXPECT_EQ(reused, c.reused) << c.path << " " << c.read_first;
    }
}

TEST_F(ResponseBodies, ACancelledReadIsCancelledAndAFailedOneIsTheClientsError) {
    auto client = make_client(settings_with(loopback_names()));
    CancellationToken cancel;
    auto opened = runtime_.run(open_body(client, get(server_->url("/stall"))));
    ASSERT_TRUE(opened.body);
    // The token fires while the read waits for bytes that never come (or
    // before it starts: the outcome is the same).
    std::thread canceller([cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel.cancel();
    });
    auto drained = runtime_.run(drain(*opened.body, cancel));
    canceller.join();
    EXPECT_LE(drained.bytes.size(), 10u);
    ASSERT_TRUE(drained.error.has_value());
    EXPECT_TRUE(drained.error->is<DownloadError::Cancelled>()) << drained.error->text();
    // A cancelled download drops the body, as a worker does, without a
    // further read.
    opened.body.reset();

    auto cut = runtime_.run(open_body(client, get(server_->url("/cut"))));
    drained = runtime_.run(drain(*cut.body, CancellationToken()));
    ASSERT_TRUE(drained.error.has_value());
    ASSERT_TRUE(drained.error->is<DownloadError::Network>()) << drained.error->text();
    EXPECT_EQ(drained.error->get<DownloadError::Network>()->error->category,
              ClientError::Category::Body);
    // The browser-like client's body loses its connection instead.
    auto browser_cut = runtime_.run(
        open_body(client, get(server_->url("/cut")), ResponseBody::Kind::BrowserLike));
    drained = runtime_.run(drain(*browser_cut.body, CancellationToken()));
    ASSERT_TRUE(drained.error.has_value());
    const auto* lost = drained.error->get<DownloadError::Connection>();
    ASSERT_NE(lost, nullptr) << drained.error->text();
    EXPECT_EQ(lost->reason, ConnectionFailure::Lost);
    // The dropped transfers end on the transfer thread; the test waits for
    // that so nothing of them outlives it.
    EXPECT_TRUE(server_->wait_until(
        [](const harvel::testing::ServerCounters& counters) { return counters.open == 0; }));
}

TEST_F(ResponseBodies, APrefixReadAheadComesBackInFrontOfTheRest) {
    struct Case {
        const char* path;
        std::uint64_t seed;
        std::uint64_t size;
        std::size_t limit;
    };
    const Case cases[] = {
        {"/large", 2, large_size, 64},
        {"/small", 1, small_size, 4096},  // the whole body fits: the end follows
        {"/small", 1, small_size, 0},
    };
    for (const Case& c : cases) {
        auto client = make_client(settings_with(loopback_names()));
        std::size_t kept = 0;
        std::optional<std::uint64_t> length;
        auto drained = runtime_.run(
            read_with_prefix(client, get(server_->url(c.path)), c.limit, &kept, &length));
        ASSERT_FALSE(drained.error.has_value()) << drained.error->text();
        EXPECT_TRUE(drained.ended);
        EXPECT_GE(kept, std::min<std::size_t>(c.limit, c.size)) << c.path;
        if (c.limit == 0) {
            EXPECT_EQ(kept, 0u);
        }
        EXPECT_EQ(length, c.size);
        EXPECT_TRUE(drained.bytes == harvel::testing::generated_bytes(c.seed, 0, c.size)) << c.path;
    }
}

// Chunks handed out in order, then the end.
class ScriptedBody final : public ResponseBody {
public:
    explicit ScriptedBody(std::deque<Chunk> chunks) : chunks_(std::move(chunks)) {}
    Kind kind() const override { return Kind::BrowserLike; }
    asio::awaitable<BodyRead> next_chunk(const CancellationToken&) override {
        if (chunks_.empty()) co_return std::optional<Chunk>();
        Chunk chunk = std::move(chunks_.front());
        chunks_.pop_front();
        co_return std::optional<Chunk>(std::move(chunk));
    }
    std::optional<std::uint64_t> exact_length() const override { return 99; }
    asio::awaitable<void> release(bool, const CancellationToken&) override { co_return; }

private:
    std::deque<Chunk> chunks_;
};

asio::awaitable<std::vector<std::size_t>> chunk_sizes(ResponseBody& body) {
    std::vector<std::size_t> sizes;
    for (;;) {
        auto reading = body.next_chunk(CancellationToken());
        BodyRead chunk = co_await std::move(reading);
        if (!chunk || !*chunk) co_return sizes;
        sizes.push_back((*chunk)->size());
    }
}

TEST(PrefixedBodies, AnswerTheKeptChunkFirstAndSkipAnEmptyOne) {
    Runtime runtime;
    for (const std::size_t kept : {std::size_t{64}, std::size_t{0}}) {
        PrefixedBody body(Chunk(kept, 'k'), std::make_unique<ScriptedBody>(
                                                std::deque<Chunk>{Chunk(10, 'a'), Chunk(5, 'b')}));
        EXPECT_EQ(body.exact_length(), 99u);
        const auto sizes = runtime.run(chunk_sizes(body));
        const std::vector<std::size_t> expected =
            kept ? std::vector<std::size_t>{64, 10, 5} : std::vector<std::size_t>{10, 5};
        EXPECT_EQ(sizes, expected);
    }
}

}  // namespace
}  // namespace harvel::engine

// Opening a page as the link grabber does: an ordinary HTML page is read,
// then asked for once more with its cookies, and that answer comes back with
// its body unread.
#include "engine/request/open_with_redirects.h"

#include <gtest/gtest.h>

#include "engine/tests/rig/request_step.h"

namespace harvel::engine {
namespace {

using namespace test;
using harvel::testing::Body;
using harvel::testing::Header;
using harvel::testing::RouteOptions;

// Keeps the answer and its drained body apart, so a test can check the status as well as the bytes
// after reading.
struct Opened {
    std::expected<OpenedAnswer, DownloadError> answer;
    std::string body;
};

asio::awaitable<Opened> open_page(HttpClient client, Url url) {
    // An awaitable does nothing until it is awaited, so no request goes out on this line; the
    // co_await below starts the work and takes the awaitable over by move.
    auto opening = open_with_redirects(url, HeaderMap{}, client, CancellationToken(), std::nullopt,
                                       true, false);
    auto answer = co_await std::move(opening);
    Opened opened;
    auto reading = body_of(answer);
    // The body is read to its end while the answer is still in its own variable. Moving the answer
    // into the result first would leave the reading with a moved-from object.
    opened.body = co_await std::move(reading);
    opened.answer = std::move(answer);
    co_return opened;
}

TEST(OpenWithRedirects, AnOrdinaryPageIsAskedTwiceAndReturnedUnread) {
    auto server = start_server();
    const std::string page = "<!doctype html><html><body><a href=\"/f.zip\">f</a></body></html>";
    server->put("/links", Body::bytes(page));
    server->set_route("/links", RouteOptions{.content_type = "text/html; charset=utf-8",
                                             .extra_headers = {Header{"Set-Cookie", "seen=1"}}});
    StepRig rig;
    const Opened opened =
        run_on_strand(*rig.runtime, open_page(*rig.client, url_of(server->url("/links"))));
    ASSERT_TRUE(opened.answer) << opened.answer.error().diagnostic();
    EXPECT_EQ(opened.answer->response.head.status, 200);
    EXPECT_EQ(opened.body, page);
    const auto records = server->requests();
    // One plain request and one with the cookie make two. Reading the body adds none, so it came
    // from the second answer.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FALSE(records[0].head.header("Cookie").has_value());
    EXPECT_EQ(records[1].head.header("Cookie"), "seen=1");
}

}  // namespace
}  // namespace harvel::engine

// The API a paired device uses, over real HTTPS on 127.0.0.1 with curl
// pinned to the remote's certificate: pairing, the bearer check, each
// route's checks and what reaches the window.

#include <gtest/gtest.h>

#include "remote_rig.h"
#include "testing/program_output.h"

namespace harvel::remote {
namespace {

using test::CurlOptions;
using test::head;
using test::post;
using test::post_empty;
using test::RemoteRig;
using test::Reply;

// Compared with whole bodies, so the order of the two keys and the absence of spaces count as well
// as the words.
constexpr std::string_view not_paired = R"({"error":"not paired","code":"not-paired"})";

// Each test starts with one device paired as "phone": the pairing runs while the fixture is
// constructed, so a test body can use `token` at once.
class ApiTest : public ::testing::Test {
protected:
    // `options` is taken by value, so the bearer header is added to this request's copy and the
    // caller's case table stays as it was.
    Reply with_token(const std::string& path, CurlOptions options = {}) {
        options.headers.push_back("Authorization: Bearer " + token);
        return rig.request(path, options);
    }

    // Declared before `token`, whose initializer pairs through it; members are built in this
    // order, so swapping the two would use a rig that does not exist yet.
    RemoteRig rig;
    std::string token = rig.pair("phone");
};

// Follows one token through its life: it opens the list, then forgets the very device it belongs
// to, and from then on gets the same answer as no token at all.
TEST_F(ApiTest, PairingGivesATokenOnceAndTheTokenSteersTheList) {
    EXPECT_EQ(token.size(), 64U);
    ASSERT_EQ(rig.control().devices().size(), 1U);
    EXPECT_EQ(rig.control().devices()[0].name, "phone");
    EXPECT_EQ(rig.control().pairing_status().paired, "phone");

    const Reply list = with_token("/api/list");
    EXPECT_EQ(list.status, 200);
    EXPECT_EQ(list.header("content-type"), "application/json");
    EXPECT_EQ(list.body, R"({"answered":1})");
    // Exactly one request, although the fixture has already paired a device: pairing leaves
    // nothing in the window's requests.
    ASSERT_EQ(rig.window().requests().size(), 1U);
    EXPECT_EQ(rig.window().requests()[0].query, "list");
    EXPECT_TRUE(rig.window().requests()[0].from_remote);

    // No device id is sent: the device to forget is the one the bearer token belongs to.
    EXPECT_EQ(with_token("/api/forget", post_empty()).status, 204);
    const Reply after = with_token("/api/list");
    EXPECT_EQ(after.status, 401);
    EXPECT_EQ(after.body, not_paired);
    EXPECT_TRUE(rig.control().devices().empty());
}

TEST_F(ApiTest, TheBearerCheckComesBeforeTheBody) {
    struct Case {
        std::string_view what;
        std::string authorization;
        int status;
    };
    // Spaces around the token are dropped, but the scheme word must be "Bearer" with its capital.
    // The 129 characters are the valid 64 followed by 65 more, so a right beginning is not enough.
    // The 64 zeros have the right length and belong to no device. The last case sends an unrelated
    // header so that the table keeps one shape.
    const Case cases[] = {
        {"trimmed token", "Authorization: Bearer  " + token + " ", 200},
        {"small letters", "Authorization: bearer " + token, 401},
        {"129 characters", "Authorization: Bearer " + token + std::string(65, 'a'), 401},
        {"another token", "Authorization: Bearer " + std::string(64, '0'), 401},
        {"none", "X-None: 1", 401},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.what));
        EXPECT_EQ(rig.request("/api/list", CurlOptions().with_header(one.authorization)).status, one.status);
    }
    // This body would fail the JSON check too; getting 401 rather than a complaint about the body
    // shows which check runs first.
    const Reply bad_body = rig.request("/api/add", post("not json"));
    EXPECT_EQ(bad_body.status, 401);
    EXPECT_EQ(bad_body.body, not_paired);
}

// The unread body of a refused request must not be taken for the next
// request on the same connection.
TEST_F(ApiTest, ARefusedBodyLeavesTheConnectionUsable) {
    const std::string address = "localhost:" + std::to_string(rig.port());
    // These options are inserted twice because curl's --next starts the following transfer with
    // fresh per-transfer options. HTTP/1.1 is forced so that both requests follow each other on
    // one connection.
    const std::vector<std::string> common{"--http1.1", "--cacert", rig.pem(), "--resolve", address + ":127.0.0.1"};
    // num_connects counts the new connections a transfer had to open, which is how the test sees
    // whether the first one was reused.
    std::vector<std::string> arguments{"curl", "-sS", "-o", "/dev/null", "-w", "%{http_code} %{num_connects}\n"};
    arguments.insert(arguments.end(), common.begin(), common.end());
    arguments.insert(arguments.end(), {"-H", "Content-Type: application/json", "--data-binary", R"({"url":"u"})",
                                       "https://" + address + "/api/add", "--next", "-sS", "-o", "/dev/null", "-w",
                                       "%{http_code} %{num_connects}\n"});
    arguments.insert(arguments.end(), common.begin(), common.end());
    arguments.push_back("https://" + address + "/api/texts");
    const auto ran = testing::program_output(arguments);
    ASSERT_TRUE(ran) << ran.error();
    // The refused upload opened one connection, and the page texts, which need no token, came over
    // it with no new one. Had the 11 bytes of `{"url":"u"}` been left in the stream, they would
    // have been read as the start of the second request.
    EXPECT_EQ(ran->output, "401 1\n200 0\n");
}

// Every case carries a valid token, so the status comes from the route's own checks. Refused cases
// must leave no trace in the window, which the count after the loop proves.
TEST_F(ApiTest, EachRouteChecksItsInputBeforeAskingTheWindow) {
    struct Case {
        std::string_view what;
        std::string path;
        CurlOptions options;
        int status;
        std::string_view body_begins = "";
    };
    const std::string url_8192 = "http://a/" + std::string(8192 - 9, 'x');
    std::string many_ids = "[";
    // The list is left without its closing bracket, so one case can close it at 10,000 ids and
    // another can append one more first. It is about 20,000 characters long, well below the 64 KiB
    // body limit, so the number of ids is what gets refused.
    for (std::size_t at = 0; at < 10'000; ++at) many_ids += at == 0 ? "1" : ",1";
    // The pairs sit on both sides of a limit. The 8192-byte url is sent with a space at each end,
    // 8194 characters in all, and passes because it is trimmed before it is measured. For
    // torrents, "d" plus 10,485,759 bytes is exactly 10 MiB, and one byte more gives 413. A
    // torrent is not parsed in full here: a "d" followed only by "e" is accepted, while "<html>"
    // is not. `start` must be spelled as a boolean, so "1" fails.
    const Case cases[] = {
        {"blank url", "/api/add", post(R"({"url":"   "})"), 400, R"({"error":"bad address")"},
        {"8192 bytes", "/api/add", post(R"({"url":" )" + url_8192 + R"( "})"), 200},
        {"8193 bytes", "/api/add", post(R"({"url":")" + url_8192 + R"(x"})"), 400},
        {"body over 64 KiB", "/api/add", post(R"({"url":")" + std::string(70'000, 'x') + "\"}"),
         413, "Failed to buffer the request body: length limit exceeded"},
        {"text/plain", "/api/add", post(R"({"url":"u"})").type("text/plain"), 415,
         "Expected request with `Content-Type: application/json`"},
        {"multipart form", "/api/add",
         post("--b\r\nContent-Disposition: form-data; name=\"url\"\r\n\r\nu\r\n--b--\r\n")
             .type("multipart/form-data; boundary=b"),
         415, "Expected request with `Content-Type: application/json`"},
        {"Pause with a capital", "/api/act", post(R"({"action":"Pause","ids":[1]})"), 400,
         R"({"error":"bad action","code":"bad-action"})"},
        {"10,000 ids", "/api/act", post(R"({"action":"pause","ids":)" + many_ids + "]}"), 200},
        {"10,001 ids", "/api/act", post(R"({"action":"pause","ids":)" + many_ids + ",1]}"), 400},
        {"empty torrent", "/api/torrent", post("").type(""), 400,
         R"({"error":"not a torrent","code":"not-a-torrent"})"},
        {"torrent as html", "/api/torrent", post("<html>").type(""), 400},
        {"torrent of 10 MiB", "/api/torrent", post("d" + std::string(10'485'759, 'e')).type("application/x-bittorrent"), 200},
        {"torrent one byte over", "/api/torrent", post("d" + std::string(10'485'760, 'e')).type(""), 413},
        {"torrent start=1", "/api/torrent", post("de").type("").with_query("start=1"), 400,
         "Failed to deserialize query string: "},
        {"queue without start", "/api/queue", post(R"({"name":"Main"})"), 422},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.what));
        const Reply reply = with_token(one.path, one.options);
        EXPECT_EQ(reply.status, one.status) << reply.body.substr(0, 200);
        // A case that names no beginning has an empty one, which every body starts with, so only
        // its status is checked.
        EXPECT_TRUE(reply.body.starts_with(one.body_begins)) << reply.body.substr(0, 200);
    }
    // The three cases that expect 200, in table order. The url arrives without its spaces, and the
    // 10,000 ids, all equal, arrive without being merged.
    const auto asked = rig.window().requests();
    ASSERT_EQ(asked.size(), 3U);
    EXPECT_EQ(asked[0].url, url_8192);
    EXPECT_EQ(asked[1].ids.size(), 10'000U);
    EXPECT_EQ(asked[2].torrent_bytes->size(), 10'485'760U);
}

// A chunked body has no declared length: it is held to the route's limit
// chunk by chunk, and one past it is refused like a declared one.
TEST_F(ApiTest, ChunkedBodiesAreHeldToTheRoutesLimit) {
    // Given this header, curl sends the body in chunks and leaves out Content-Length.
    const std::string chunked = "Transfer-Encoding: chunked";
    struct Case {
        std::string_view what;
        std::string path;
        CurlOptions options;
        int status;
    };
    // The limit belongs to the route: 70,000 bytes are too many for /api/add, whereas /api/torrent
    // refuses only past 10 MiB.
    const Case cases[] = {
        {"within 64 KiB", "/api/act", post(R"({"action":"pause","ids":[1]})").with_header(chunked), 200},
        {"over 64 KiB", "/api/add", post(R"({"url":")" + std::string(70'000, 'x') + "\"}").with_header(chunked), 413},
        {"torrent over 10 MiB", "/api/torrent", post("d" + std::string(10'485'760, 'e')).type("").with_header(chunked),
         413},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.what));
        const Reply reply = with_token(one.path, one.options);
        EXPECT_EQ(reply.status, one.status) << reply.body.substr(0, 200);
        // The accepted case has a body and connection handling of its own; the checks below hold
        // for refusals.
        if (one.status != 413) continue;
        EXPECT_EQ(reply.body, "Failed to buffer the request body: length limit exceeded");
        // Unlike the refused token above, a body over the limit ends the connection, so the rest
        // of it is never read as another request.
        EXPECT_EQ(reply.header("connection"), "close");
    }
    ASSERT_EQ(rig.window().requests().size(), 1U);
    EXPECT_EQ(rig.window().requests()[0].action, "pause");
}

// Sends six accepted requests and then compares what the window received, in the same order. The
// indexes below depend on that order, so a new request belongs at the end.
TEST_F(ApiTest, RequestsCarryTheFieldsOfTheirBodies) {
    ASSERT_EQ(with_token("/api/add", post(R"({"url":"http://a/f","category":"","queue":" "})"))
                  .status,
              200);
    // The same record written as an array, its fields by position: url, category, queue, start. A
    // null counts as not given.
    ASSERT_EQ(with_token("/api/add", post(R"(["http://a/g","Video",null,true])")).status, 200);
    ASSERT_EQ(with_token("/api/act", post(R"({"action":"delete","ids":[3,1]})")).status, 200);
    ASSERT_EQ(with_token("/api/queue", post(R"({"name":"Main","start":true})")).status, 200);
    ASSERT_EQ(with_token("/api/queue", post(R"({"name":"Main","start":false})")).status, 200);
    // For a torrent the body is the file itself, so category, queue and start travel in the query
    // string.
    ASSERT_EQ(with_token("/api/torrent", post("d4:infoe").type("").with_query("category=&queue=Night&start=true"))
                  .status,
              200);
    const auto asked = rig.window().requests();
    ASSERT_EQ(asked.size(), 6U);
    EXPECT_EQ(asked[0].url, "http://a/f");
    // An empty category counts as none, while the queue name of a single space is passed on
    // untrimmed.
    EXPECT_FALSE(asked[0].category);
    EXPECT_EQ(asked[0].queue, " ");
    // With no `start` in the body the download is added for later; `start` true, as in the next
    // request, turns that off.
    EXPECT_TRUE(asked[0].later);
    EXPECT_TRUE(asked[0].silent);
    EXPECT_EQ(asked[1].category, "Video");
    EXPECT_FALSE(asked[1].later);
    EXPECT_EQ(asked[2].action, "delete");
    // The ids keep the order they were sent in; they are not sorted.
    EXPECT_EQ(asked[2].ids, (std::vector<std::uint64_t>{3, 1}));
    // One route yields two actions: `start` true becomes start_queue and false becomes stop_queue.
    EXPECT_EQ(asked[3].action, "start_queue");
    EXPECT_EQ(asked[3].queue, "Main");
    EXPECT_EQ(asked[4].action, "stop_queue");
    EXPECT_EQ(asked[5].torrent_bytes, "d4:infoe");
    EXPECT_FALSE(asked[5].category);
    EXPECT_EQ(asked[5].queue, "Night");
    EXPECT_FALSE(asked[5].later);
    for (const auto& request : asked) EXPECT_TRUE(request.from_remote);
}

// The pages and texts are fetched without a token and still answer.
TEST_F(ApiTest, PagesAndMethodsAnswerAsRouted) {
    const Reply headed = rig.request("/", head());
    EXPECT_EQ(headed.status, 200);
    EXPECT_TRUE(headed.header("content-type").starts_with("text/html"));
    EXPECT_TRUE(headed.body.empty());
    EXPECT_EQ(rig.request("/icon.png").header("content-type"), "image/png");
    // No body is given, so this is a GET on a route that takes only POST; the 405 names the
    // allowed method.
    const Reply wrong_method = with_token("/api/add");
    EXPECT_EQ(wrong_method.status, 405);
    EXPECT_EQ(wrong_method.header("allow"), "POST");
    // A trailing slash makes a different path, even with a valid token.
    EXPECT_EQ(with_token("/api/list/").status, 404);
    EXPECT_EQ(rig.request("/nothing").status, 404);

    // 300 characters are asked for and 200 reach the texts function, which the rig echoes as
    // "asked": a long language list is cut, not refused. Giving `lang` twice is refused.
    const Reply texts = rig.request("/api/texts", CurlOptions().with_query("lang=" + std::string(300, 'a')));
    EXPECT_EQ(texts.status, 200);
    EXPECT_EQ(texts.body, R"({"lang":"en","rtl":false,"texts":{"asked":")" + std::string(200, 'a') + "\"}}");
    EXPECT_EQ(rig.request("/api/texts", CurlOptions().with_query("lang=a&lang=b")).status, 400);
}

// A 503 does not mean that nothing happened: the held request was delivered to the window and
// stays there.
TEST_F(ApiTest, AWindowThatDoesNotAnswerGivesNoAnswerAndStillGetsTheRequest) {
    rig.window().hold(true);
    const Reply held = with_token("/api/list");
    EXPECT_EQ(held.status, 503);
    EXPECT_EQ(held.body, R"({"error":"no answer","code":"no-answer"})");
    rig.window().hold(false);
    EXPECT_EQ(with_token("/api/list").status, 200);
    // The held request and the answered one.
    EXPECT_EQ(rig.window().requests().size(), 2U);
}

// Uses a rig of its own rather than the fixture, which would already have paired a device. Each
// loopback address stands for another client, so the wait after a wrong code can be seen to apply
// to one address and not to the others.
TEST(Pairing, OverHttpsFromManyAddresses) {
    RemoteRig rig;
    const std::string code = rig.control().new_pairing_code().value();
    // The code is random, so the wrong one is picked to differ from it whatever it is.
    const std::string wrong = code == "00000000" ? "11111111" : "00000000";
    auto pair_from = [&](const std::string& from, const std::string& typed) {
        return rig.request("/api/pair", post(R"({"code":")" + typed + "\"}").from_address(from));
    };
    const Reply first = pair_from("127.0.0.2", wrong);
    EXPECT_EQ(first.status, 403);
    EXPECT_EQ(first.body, R"({"code":"wrong-code","error":"wrong code","left":4})");
    // Even the right code is turned away while this address has to wait, and the attempt does not
    // use the code up: the next address pairs with it.
    const Reply soon = pair_from("127.0.0.2", code);
    EXPECT_EQ(soon.status, 429);
    EXPECT_EQ(soon.body, R"({"error":"too soon","code":"too-soon"})");

    // A space in the middle is accepted, as in "1234 5678" for 12345678.
    const Reply paired = pair_from("127.0.0.3", code.substr(0, 4) + " " + code.substr(4));
    ASSERT_EQ(paired.status, 200);
    EXPECT_EQ(paired.body.find(R"({"id":")"), 0U) << paired.body;
    EXPECT_LT(paired.body.find(R"("name":"?")"), paired.body.find(R"("token":")"));
    // The code works once: an address with no failed attempt gets 410 after the pairing.
    EXPECT_EQ(pair_from("127.0.0.4", code).status, 410);
    EXPECT_GE(rig.window().wakes(), 1);
}

}  // namespace
}  // namespace harvel::remote

// Chosen headers, digests, validators that change, and the request record.
#include <gtest/gtest.h>

#include "testing/digest.h"
#include "testing/generated_body.h"
#include "testing/tests/http_test_client.h"
#include "testing/tests/test_server.h"

namespace harvel::testing {
namespace {

using test::Client;

TEST(ServerHeaders, ChosenHeadersAreSentAsGiven) {
    auto server = test::start_server();
    server->put("/f", Body::bytes("x"));
    // Options set on the route and options from the query below must both appear in the same
    // response.
    server->set_route(
        "/f", RouteOptions{
                  .etag = "W/\"weak\"",
                  .last_modified = std::chrono::sys_seconds(std::chrono::seconds(784111777)),
                  .content_type = "application/zip",
                  .content_disposition = "attachment; filename=\"a b.zip\"",
                  .extra_headers = {{"X-Route", "1"}},
              });
    // The temporary client closes its connection at the end of this statement; the response holds
    // its own copies of all strings. "X-Query%3A%20yes" decodes to a whole header line, and
    // long_header=300 asks for an X-Padding value of 300 characters.
    auto response = Client(server->port()).get("/f?header=X-Query%3A%20yes&date=1&long_header=300");
    EXPECT_EQ(response.header("ETag"), "W/\"weak\"");
    // 784111777 seconds after the Unix epoch, in the fixed format HTTP uses for dates.
    EXPECT_EQ(response.header("Last-Modified"), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(response.header("Content-Type"), "application/zip");
    EXPECT_EQ(response.header("Content-Disposition"), "attachment; filename=\"a b.zip\"");
    EXPECT_EQ(response.header("X-Route"), "1");
    EXPECT_EQ(response.header("X-Query"), "yes");
    EXPECT_EQ(response.header("X-Padding"), std::string(300, 'a'));
    // The current time cannot be compared exactly, so only the suffix is checked; a missing header
    // becomes an empty string and fails.
    EXPECT_TRUE(response.header("Date").value_or("").ends_with(" GMT"));
}

TEST(ServerHeaders, DigestsMatchTheContentUnlessAskedToBeWrong) {
    auto server = test::start_server();
    const std::string content = "The quick brown fox";
    server->put("/f", Body::bytes(content));
    const std::string sha256 = to_base64(digest_of(DigestAlgo::Sha256, content));
    const std::string sha512 = to_base64(digest_of(DigestAlgo::Sha512, content));
    Client client(server->port());

    const std::string all = "/f?digest=sha-256&repr_digest=sha-512&content_md5=1";
    auto whole = client.get(all);
    // The two digest headers write the same kind of value differently: Digest has an upper-case
    // name and bare base64, Repr-Digest a lower-case name and base64 between colons.
    EXPECT_EQ(whole.header("Digest"), "SHA-256=" + sha256);
    EXPECT_EQ(whole.header("Repr-Digest"), "sha-512=:" + sha512 + ":");
    EXPECT_EQ(whole.header("Content-MD5"), to_base64(digest_of(DigestAlgo::Md5, content)));

    // Bytes 4 to 8 are "quick". Digest still describes the whole content, while Content-MD5 covers
    // only the bytes in this response, so a client must check each against different data.
    auto part = client.get(all, "Range: bytes=4-8\r\n");
    EXPECT_EQ(part.header("Digest"), "SHA-256=" + sha256);
    EXPECT_EQ(part.header("Content-MD5"), to_base64(digest_of(DigestAlgo::Md5, "quick")));

    // Only the headers are falsified; the body stays right, so a client that rejects it does so
    // because of the digest.
    auto wrong = client.get(all + "&wrong_digest=1");
    EXPECT_NE(wrong.header("Digest"), whole.header("Digest"));
    EXPECT_NE(wrong.header("Repr-Digest"), whole.header("Repr-Digest"));
    EXPECT_NE(wrong.header("Content-MD5"), whole.header("Content-MD5"));
    EXPECT_EQ(wrong.body, content);
}

TEST(ServerHeaders, ValidatorsOrContentChangeEveryKRequests) {
    auto server = test::start_server();
    for (const char* path : {"/validators", "/content"}) {
        server->put(path, Body::generated(3, 100));
        server->set_route(path, RouteOptions{.etag = "\"e\""});
    }
    const std::string before = generated_bytes(3, 0, 100);
    // The changed content is version 1 of the body made with 3, which equals the bytes of 4.
    const std::string after = generated_bytes(4, 0, 100);
    struct Case {
        std::string_view target;
        std::string_view etags[3];
        const std::string* bodies[3];
    };
    // With change_every=2, requests 0 and 1 get the original and request 2 the first change. The
    // first route then sends a new ETag over the same bytes, the second new bytes under the same
    // ETag.
    const Case cases[] = {
        {"/validators?change_every=2&change=validators",
         {"\"e\"", "\"e\"", "\"e-v1\""},
         {&before, &before, &before}},
        {"/content?change_every=2&change=content",
         {"\"e\"", "\"e\"", "\"e\""},
         {&before, &before, &after}},
    };
    // Requests are not counted server-wide: the first one to /content is the fourth overall and
    // must still get the unchanged body.
    Client client(server->port());
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) {
            auto response = client.get(c.target);
            EXPECT_EQ(response.header("ETag"), c.etags[i]) << c.target << " #" << i;
            EXPECT_EQ(response.body, *c.bodies[i]) << c.target << " #" << i;
        }
    }
}

TEST(ServerRecord, EchoReturnsTheHeadAndTheRecordKeepsEveryRequest) {
    auto server = test::start_server();
    server->put("/f", Body::bytes("x"));
    Client first(server->port());
    // Built separately and not through get(), so that the echo and the record can be compared with
    // the sent bytes, down to case and spacing.
    const std::string head = first.request_head("/f?echo=head", "X-Test: 1\r\n");
    first.send(head);
    EXPECT_EQ(first.read_response().body, head);
    EXPECT_EQ(first.get("/missing").status, 404);

    // The first client stays open meanwhile, which is why the peak below is 2.
    Client second(server->port());
    // Three words like a real request line, but the last is no HTTP version.
    second.send("NOT A REQUEST\r\n\r\n");
    EXPECT_EQ(second.read_response().status, 400);

    auto records = server->requests();
    ASSERT_EQ(records.size(), 2u);  // a head that does not parse is answered, not recorded
    EXPECT_EQ(records[0].head.method, "GET");
    EXPECT_EQ(records[0].head.target, "/f?echo=head");
    EXPECT_EQ(records[0].head.header("x-test"), "1");
    EXPECT_EQ(records[0].raw_head, head);
    EXPECT_EQ(records[0].status, 200);
    EXPECT_EQ(records[1].status, 404);
    // Counted from 0, so 1 is the second request on the first connection.
    EXPECT_EQ(records[1].request_on_connection, 1u);
    auto counters = server->counters();
    // The second connection counts although its only request was refused as unreadable and is
    // missing from the request count.
    EXPECT_EQ(counters.connections, 2u);
    EXPECT_EQ(counters.requests, 2u);
    EXPECT_EQ(counters.peak_open, 2u);
}

}  // namespace
}  // namespace harvel::testing

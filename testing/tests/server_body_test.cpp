// Ranges, framing, HEAD and POST, and a large generated body, as a client sees them.
#include <gtest/gtest.h>
#include <zlib.h>

#include "testing/digest.h"
#include "testing/generated_body.h"
#include "testing/tests/http_test_client.h"
#include "testing/tests/test_server.h"

namespace harvel::testing {
namespace {

using test::Client;
using test::End;

TEST(ServerRanges, SingleRangesAreServedOnOneKeptAliveConnection) {
    auto server = test::start_server();
    server->put("/f", Body::generated(1, 1000));
    const std::string content = generated_bytes(1, 0, 1000);
    struct Case {
        std::string_view range;
        int status;
        std::string_view content_range;
        std::size_t first;
        std::size_t length;
    };
    const Case cases[] = {
        {"bytes=0-99", 206, "bytes 0-99/1000", 0, 100},
        {"bytes=990-", 206, "bytes 990-999/1000", 990, 10},
        {"bytes=-1", 206, "bytes 999-999/1000", 999, 1},
        {"bytes=1000-", 416, "bytes */1000", 0, 0},
        {"bytes=0-1,5-6", 200, "", 0, 1000},
    };
    // One client for all cases: each answer, the 416 included, must be framed exactly, or the next
    // one would be read from the wrong place.
    Client client(server->port());
    for (const auto& c : cases) {
        auto response = client.get("/f", "Range: " + std::string(c.range) + "\r\n");
        EXPECT_EQ(response.status, c.status) << c.range;
        EXPECT_EQ(response.header("Content-Range").value_or(""), c.content_range) << c.range;
        EXPECT_EQ(response.header("Accept-Ranges"), "bytes");
        if (c.status != 416) {
            EXPECT_EQ(response.body, content.substr(c.first, c.length)) << c.range;
        }
    }
    // Connections are numbered from 0, so a reconnect would show up as 1.
    for (const auto& record : server->requests()) EXPECT_EQ(record.connection, 0u);
}

TEST(ServerRanges, IgnoredWhenAskedOrWhenIfRangeNoLongerHolds) {
    auto server = test::start_server();
    server->put("/f", Body::bytes("0123456789"));
    server->set_route("/f", RouteOptions{.etag = "\"now\""});
    Client client(server->port());

    // With ranges=0 the Range header has no effect and support is no longer announced either.
    auto ignored = client.get("/f?ranges=0", "Range: bytes=2-3\r\n");
    EXPECT_EQ(ignored.status, 200);
    EXPECT_EQ(ignored.body, "0123456789");
    EXPECT_FALSE(ignored.header("Accept-Ranges"));

    // The validator equals the current ETag, so the range is honoured. With an outdated one, as
    // below, the whole body comes back, so that a client does not join pieces of two versions.
    auto current = client.get("/f", "Range: bytes=2-3\r\nIf-Range: \"now\"\r\n");
    EXPECT_EQ(current.status, 206);
    EXPECT_EQ(current.body, "23");

    auto stale = client.get("/f", "Range: bytes=2-3\r\nIf-Range: \"before\"\r\n");
    EXPECT_EQ(stale.status, 200);
    EXPECT_EQ(stale.body, "0123456789");
}

// Unpacks one complete gzip stream of at most 64 KiB of content; anything else gives an empty
// string, which then fails the comparison.
std::string gunzip(const std::string& bytes) {
    z_stream stream{};
    // In zlib, 15 is the largest window and adding 16 makes it expect a gzip header and trailer
    // instead of zlib's own.
    inflateInit2(&stream, 15 + 16);
    std::string out(1 << 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH in a single call works because all the input and all the room for output are there
    // at once.
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    out.resize(result == Z_STREAM_END ? stream.total_out : 0);
    return out;
}

TEST(ServerRanges, AnsweredTheServersOwnWayWhenAsked) {
    auto server = test::start_server();
    server->put("/f", Body::generated(1, 1000));
    server->set_route("/f", RouteOptions{.etag = "\"e\""});
    const std::string content = generated_bytes(1, 0, 1000);
    Client client(server->port());

    // Only the selected part is compressed: Content-Range still counts bytes of the plain content,
    // and the body unpacks to the 100 bytes from 100 to 199.
    auto gzipped = client.get("/f?range_encoding=gzip", "Range: bytes=100-199\r\n");
    EXPECT_EQ(gzipped.status, 206);
    EXPECT_EQ(gzipped.header("Content-Encoding"), "gzip");
    EXPECT_EQ(gzipped.header("Content-Range"), "bytes 100-199/1000");
    EXPECT_EQ(gunzip(gzipped.body), content.substr(100, 100));
    // range_encoding leaves an answer without a range alone; whole_encoding is the option for that
    // one.
    auto whole = client.get("/f?range_encoding=gzip");
    EXPECT_FALSE(whole.header("Content-Encoding"));
    EXPECT_EQ(whole.body, content);
    auto whole_gzipped = client.get("/f?whole_encoding=gzip");
    EXPECT_EQ(whole_gzipped.header("Content-Encoding"), "gzip");
    EXPECT_EQ(gunzip(whole_gzipped.body), content);

    // Here the outdated validator is disregarded and the part is sent anyway, the opposite of the
    // default behaviour.
    auto stale = client.get("/f?if_range=ignore", "Range: bytes=2-3\r\nIf-Range: \"before\"\r\n");
    EXPECT_EQ(stale.status, 206);
    EXPECT_EQ(stale.body, content.substr(2, 2));
}

TEST(ServerFraming, ChunkedAndCloseDelimitedBodiesCarryTheWholeContent) {
    auto server = test::start_server();
    const std::uint64_t size = 200 * 1024 + 3;  // several slices and a short last one
    server->put("/f", Body::generated(2, size));
    const std::string content = generated_bytes(2, 0, size);

    Client client(server->port());
    // Complete means that the final zero-size chunk and its blank line were read, not merely that
    // the bytes stopped coming.
    auto chunked = client.get("/f?framing=chunked");
    EXPECT_EQ(chunked.header("Transfer-Encoding"), "chunked");
    EXPECT_FALSE(chunked.header("Content-Length"));
    EXPECT_EQ(chunked.end, End::Complete);
    EXPECT_EQ(chunked.body, content);

    auto delimited = client.get("/f?framing=close");  // same connection: chunked kept it alive
    EXPECT_FALSE(delimited.header("Content-Length"));
    EXPECT_FALSE(delimited.header("Transfer-Encoding"));
    // Nothing announces the length, so the close itself marks the end and Closed is the expected
    // result.
    EXPECT_EQ(delimited.end, End::Closed);
    EXPECT_EQ(delimited.body, content);
    EXPECT_EQ(server->counters().connections, 1u);
}

TEST(ServerFraming, HeadSendsNoBodyAndPostBodiesAreConsumed) {
    auto server = test::start_server();
    server->put("/f", Body::bytes("hello world"));
    Client client(server->port());

    // Content-Length is that of the body a GET would get. Body bytes sent by mistake would stay in
    // the client's buffer and spoil the next response.
    auto head = client.get("/f", "", "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("Content-Length"), "11");

    // Written by hand because get() sends no request body.
    client.send("POST /f?echo=body HTTP/1.1\r\nHost: h\r\nContent-Length: 7\r\n\r\npayload");
    auto echoed = client.read_response();
    EXPECT_EQ(echoed.body, "payload");

    // Left unread, the spaced body would turn the next request line into a bad one.
    client.send("POST /f HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\na b c");
    auto ignored = client.read_response();
    EXPECT_EQ(ignored.body, "hello world");
    EXPECT_EQ(client.get("/f").status, 200);

    auto records = server->requests();
    // One HEAD, two POSTs and the final GET, all on one connection.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].body_size, 7u);
    // The count on a connection starts at 0, so the third request has 2.
    EXPECT_EQ(records[2].request_on_connection, 2u);
}

TEST(ServerFraming, LargeGeneratedBodyStreamsIntact) {
    auto server = test::start_server();
    const std::uint64_t size = 48 * 1024 * 1024;
    server->put("/big", Body::generated(9, size));
    Client client(server->port());
    auto response = client.get("/big");
    // Asserted first, so that a truncated body is reported by its size. The contents are then
    // compared as digests, which keeps 48 MiB out of a failure message.
    ASSERT_EQ(response.body.size(), size);
    EXPECT_EQ(to_hex(digest_of(DigestAlgo::Sha256, response.body)),
              to_hex(generated_sha256(9, size)));
}

}  // namespace
}  // namespace harvel::testing

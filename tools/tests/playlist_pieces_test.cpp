// The piece list of an HLS stream read from the loopback server: the
// answer's status, its redirects, the stream's queries and headers, its
// bytes and its size.
#include <gtest/gtest.h>

#include <string>

#include "engine/async/runtime.h"
#include "testing/http_server.h"
#include "tools/pieces/playlist_pieces.h"
#include "tools/videojob/stream_link.h"

namespace harvel::tools::pieces {
namespace {

// The key tag stands before both segments, so in HLS it covers both. The second segment has a
// query of its own, so that a test can see how an added query joins one that is already there.
constexpr std::string_view two_pieces =
    "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-KEY:METHOD=AES-128,URI=\"key.bin\",IV=0x01\n"
    "#EXTINF:2,\na.ts\n#EXTINF:2,\nb.ts?x=1\n#EXT-X-ENDLIST\n";

class PlaylistPieces : public ::testing::Test {
protected:
    void SetUp() override {
        auto server = testing::HttpServer::start();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use server_
        // without a check of their own.
        ASSERT_TRUE(server) << server.error().message();
        server_ = std::move(*server);
    }

    // Runs the asynchronous listing to its end on the calling thread and keeps only the pieces of
    // its result. The path has to give an address that parses, since the parsed value is used
    // unchecked. Empty optionals mean that no query is passed for that kind of address.
    std::expected<std::vector<Piece>, PieceListError> list(std::string path, HeaderPairs headers = {},
                                                           std::optional<std::string> segment_query = std::nullopt,
                                                           std::optional<std::string> key_query = std::nullopt) {
        auto listed = runtime_.block_on(list_playlist_pieces(*engine::Url::parse(server_->url(path)),
                                                             header_map_from_pairs(headers), std::move(segment_query),
                                                             std::move(key_query), engine::DownloadOptions::defaults()));
        if (!listed) return std::unexpected(std::move(listed.error()));
        return std::move(listed->pieces);
    }

    // Both other outcomes get a fixed text in parentheses, so a comparison with an expected
    // message fails readably instead of reading an error that isn't there.
    static std::string message_of(const std::expected<std::vector<Piece>, PieceListError>& listed) {
        if (listed) return "(pieces)";
        const auto* message = std::get_if<PieceListError::Message>(&listed.error().kind);
        return message ? message->text : "(not a message)";
    }

    engine::Runtime runtime_{1};
    // GoogleTest builds a new fixture for each test, so routes and recorded requests don't carry
    // over from one test to the next.
    std::unique_ptr<testing::HttpServer> server_;
};

TEST_F(PlaylistPieces, AMissingListGivesTheServersStatusLine) {
    EXPECT_EQ(message_of(list("/nothing.m3u8")), "the playlist: the server answered 404 Not Found");
}

TEST_F(PlaylistPieces, RelativePiecesFollowTheFinalAddressAndCarryTheQueries) {
    server_->put("/real/list.m3u8", testing::Body::bytes(std::string(two_pieces)));
    // The two folders differ on purpose: names resolved against the requested address would start
    // with /first/ and fail below.
    server_->set_route("/first/list.m3u8", {.redirect = testing::Redirect{.target = "/real/list.m3u8"}});
    const auto listed = list("/first/list.m3u8", {}, "seg=1", "k=2");
    ASSERT_TRUE(listed) << message_of(listed);
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ((*listed)[0].url.text(), server_->url("/real/a.ts?seg=1"));
    // The segment's own query stays in front: "b.ts?x=1" takes "&seg=1", while "a.ts" without a
    // query takes "?seg=1".
    EXPECT_EQ((*listed)[1].url.text(), server_->url("/real/b.ts?x=1&seg=1"));
    ASSERT_TRUE((*listed)[0].key);
    // The key's address gets the key query alone, not the segments' "seg=1".
    EXPECT_EQ((*listed)[0].key->url.text(), server_->url("/real/key.bin?k=2"));
}

TEST_F(PlaylistPieces, AnInvalidHeaderIsLeftOutAndTheOthersSent) {
    server_->put("/list.m3u8", testing::Body::bytes(std::string(two_pieces)));
    // A space is not allowed in a header name, so the first pair can't be sent; it must neither
    // fail the listing nor take the valid pair with it.
    const auto listed = list("/list.m3u8", {{"Bad Name", "x"}, {"X-Token", "abc"}});
    ASSERT_TRUE(listed) << message_of(listed);
    const auto requests = server_->requests();
    // One request shows that listing reads the playlist alone and fetches neither the segments nor
    // the key.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].raw_head.find("X-Token: abc"), std::string::npos) << requests[0].raw_head;
    EXPECT_EQ(requests[0].raw_head.find("Bad Name"), std::string::npos) << requests[0].raw_head;
}

TEST_F(PlaylistPieces, InvalidUtf8IsReadWithReplacement) {
    // The bytes FF and FE never occur in UTF-8, and C3 must be followed by a continuation byte,
    // which "(" is not. The bad bytes sit in a title and in a segment's name, so neither place may
    // end the reading.
    server_->put("/list.m3u8", testing::Body::bytes("#EXTM3U\n#EXTINF:2,caf\xff\xfe\n\xc3(a.ts\n#EXT-X-ENDLIST\n"));
    const auto listed = list("/list.m3u8");
    ASSERT_TRUE(listed) << message_of(listed);
    EXPECT_EQ(listed->size(), 1u);
}

TEST_F(PlaylistPieces, TheReadersRefusalsBecomeTheirKinds) {
    // Without an end tag more segments may still come, which makes this a live list.
    server_->put("/live.m3u8", testing::Body::bytes("#EXTM3U\n#EXTINF:2,\na.ts\n"));
    server_->put("/sample.m3u8", testing::Body::bytes("#EXTM3U\n#EXT-X-KEY:METHOD=SAMPLE-AES,URI=\"k\"\n"
                                                      "#EXTINF:2,\na.ts\n#EXT-X-ENDLIST\n"));
    server_->put("/empty.m3u8", testing::Body::bytes("#EXTM3U\n#EXT-X-ENDLIST\n"));
    const auto live = list("/live.m3u8");
    ASSERT_FALSE(live);
    EXPECT_TRUE(std::holds_alternative<PieceListError::Live>(live.error().kind));
    const auto sample = list("/sample.m3u8");
    ASSERT_FALSE(sample);
    EXPECT_TRUE(std::holds_alternative<PieceListError::Protected>(sample.error().kind));
    // A finished list without segments has no kind of its own here; it arrives as a plain message.
    EXPECT_EQ(message_of(list("/empty.m3u8")), "the playlist lists no pieces");
}

TEST_F(PlaylistPieces, AListOverThirtyTwoMebibytesIsRefused) {
    // Each round adds 37 bytes until the text passes 33 MiB, safely beyond the limit of 32. The
    // text also lacks an end tag, so the expected message shows that the size is refused before
    // the list could be judged live.
    std::string huge = "#EXTM3U\n";
    while (huge.size() <= (33u << 20)) huge += "#EXTINF:2,\npiece-with-a-long-name.ts\n";
    server_->put("/huge.m3u8", testing::Body::bytes(std::move(huge)));
    EXPECT_EQ(message_of(list("/huge.m3u8")), "the playlist: the list is larger than 32.00 MB");
}

}  // namespace
}  // namespace harvel::tools::pieces

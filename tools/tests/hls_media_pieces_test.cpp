// The media playlist reader on hand-written lists: each case is a playlist
// and the pieces (or the refusal) it must give, its addresses resolved as
// the master reader resolves its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/hls/media_playlist.h"
#include "tools/hls/playlist_url.h"

namespace harvel::tools::hls {
namespace {

using pieces::ByteRange;
using pieces::Iv;
using pieces::Piece;
using pieces::PieceKey;

// The parse result is dereferenced unchecked, so pass only text that is known to parse as an
// absolute address.
engine::Url url(std::string_view text) { return *engine::Url::parse(text); }

const engine::Url base = url("https://media.test/v/index.m3u8?token=t");

// Fills only the last of the sixteen bytes. That is how a small segment number looks as a 16-byte
// big-endian value, so iv_ending(7) is the IV derived from media sequence number 7.
Iv iv_ending(std::uint8_t last) {
    Iv iv{};
    iv[15] = last;
    return iv;
}

struct RefusalCase {
    const char* name;
    std::string text;
    PlaylistError error;
};

// An error is compared whole, with the text it carries, so UnsupportedMethod must give back the
// method exactly as the playlist wrote it, or "?" when the tag names none.
TEST(MediaPlaylistRefusals, EachKindAtItsLine) {
    using E = PlaylistError;
    // A playlist without an end tag counts as live, so nearly all cases that aim at another error
    // carry #EXT-X-ENDLIST. NoPieces answers for more than an empty list: a master line, a key or
    // map without a URI and an address that cannot be resolved give it too. An IV holds at most 32
    // hex digits, sixteen bytes, so 33 digits are one too many.
    const std::vector<RefusalCase> cases{
        {"live with segments", "#EXTM3U\n#EXTINF:2,\na.ts\n#EXTINF:2,\nb.ts\n", {E::Live{}}},
        {"ended without segments", "#EXTM3U\n#EXT-X-ENDLIST\n", {E::NoPieces{}}},
        {"master line after segments", "#EXTM3U\na.ts\n#EXT-X-STREAM-INF:BANDWIDTH=1\nv.m3u8\n#EXT-X-ENDLIST\n",
         {E::NoPieces{}}},
        {"iv prefix alone", "#EXT-X-KEY:METHOD=AES-128,URI=\"k\",IV=0x\na.ts\n#EXT-X-ENDLIST\n", {E::MalformedIv{}}},
        {"iv of 33 digits",
         "#EXT-X-KEY:METHOD=AES-128,URI=\"k\",IV=0x" + std::string(33, '1') + "\na.ts\n#EXT-X-ENDLIST\n",
         {E::MalformedIv{}}},
        {"iv without prefix", "#EXT-X-KEY:METHOD=AES-128,URI=\"k\",IV=0102\na.ts\n#EXT-X-ENDLIST\n",
         {E::MalformedIv{}}},
        {"iv with a letter beyond f", "#EXT-X-KEY:METHOD=AES-128,URI=\"k\",IV=0x1g\na.ts\n#EXT-X-ENDLIST\n",
         {E::MalformedIv{}}},
        {"sample-aes", "#EXT-X-KEY:METHOD=SAMPLE-AES,URI=\"k\"\na.ts\n#EXT-X-ENDLIST\n",
         {E::UnsupportedMethod{"SAMPLE-AES"}}},
        {"lower-case method", "#EXT-X-KEY:METHOD=aes-128,URI=\"k\"\na.ts\n#EXT-X-ENDLIST\n",
         {E::UnsupportedMethod{"aes-128"}}},
        {"empty key tag", "#EXT-X-KEY:\na.ts\n#EXT-X-ENDLIST\n", {E::UnsupportedMethod{"?"}}},
        {"key without uri", "#EXT-X-KEY:METHOD=AES-128\na.ts\n#EXT-X-ENDLIST\n", {E::NoPieces{}}},
        {"map without uri", "#EXT-X-MAP:BYTERANGE=\"10@0\"\na.ts\n#EXT-X-ENDLIST\n", {E::NoPieces{}}},
        {"segment that cannot be made absolute", "http://[bad\n#EXT-X-ENDLIST\n", {E::NoPieces{}}},
        // The first failure in line order wins, even before the end tag.
        {"first failure wins", "#EXT-X-KEY:METHOD=AES-128,URI=\"k\",IV=zz\n#EXT-X-STREAM-INF:X=1\n",
         {E::MalformedIv{}}},
    };
    for (const auto& c : cases) {
        const auto result = read_media_pieces(c.text, base);
        // error() may be read only when there is no value, so this has to stop the test; the cases
        // after a playlist that was wrongly accepted are then not run.
        ASSERT_FALSE(result.has_value()) << c.name;
        EXPECT_EQ(result.error(), c.error) << c.name;
    }
}

TEST(MediaPlaylistKeys, SequenceIvsAdvanceBySegmentNotByMap) {
    // The playlist starts at number 7: a.ts takes 7 and moves the count to 8. The map is encrypted
    // under the number of the segment that follows it, 8, without using it up, so b.ts gets 8 as
    // well. Counting the map would give b.ts 9 and the wrong IV.
    const auto pieces = read_media_pieces(
        "#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:7\n#EXT-X-KEY:METHOD=AES-128,URI=\"key.bin\"\n#EXTINF:2,\na.ts\n"
        "#EXT-X-MAP:URI=\"init.mp4\"\n#EXTINF:2,\nb.ts\n#EXT-X-ENDLIST\n",
        base);
    ASSERT_TRUE(pieces.has_value());
    // Indexing a vector checks no bounds, so the count is settled before any piece is read.
    ASSERT_EQ(pieces->size(), 3u);
    const engine::Url key = url("https://media.test/v/key.bin");
    EXPECT_EQ((*pieces)[0], (Piece{url("https://media.test/v/a.ts"), {}, PieceKey{key, iv_ending(7)}}));
    EXPECT_EQ((*pieces)[1], (Piece{url("https://media.test/v/init.mp4"), {}, PieceKey{key, iv_ending(8)}}));
    EXPECT_EQ((*pieces)[2], (Piece{url("https://media.test/v/b.ts"), {}, PieceKey{key, iv_ending(8)}}));
}

TEST(MediaPlaylistKeys, ExplicitIvsAndNoneClearsTheKey) {
    // A short IV is filled with zeros on the left, so 0x1 sets the last byte and not the first.
    // The prefix may be written 0x or 0X. A key holds for the segments after it until the next key
    // tag, and METHOD=NONE ends it for c.ts.
    const auto pieces = read_media_pieces(
        "#EXT-X-KEY:METHOD=AES-128,URI=\"/keys/1\",IV=0x1\na.ts\n"
        "#EXT-X-KEY:METHOD=AES-128,URI=\"/keys/2\",IV=0XA0B0C0D0E0F000112233445566778899\nb.ts\n"
        "#EXT-X-KEY:METHOD=NONE\nc.ts\n#EXT-X-ENDLIST\n",
        base);
    ASSERT_TRUE(pieces.has_value());
    ASSERT_EQ(pieces->size(), 3u);
    EXPECT_EQ((*pieces)[0].key, (PieceKey{url("https://media.test/keys/1"), iv_ending(1)}));
    // Thirty-two digits fill the IV completely, two to a byte in the order written.
    const Iv full{0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
    EXPECT_EQ((*pieces)[1].key, (PieceKey{url("https://media.test/keys/2"), full}));
    EXPECT_FALSE((*pieces)[2].key.has_value());
}

TEST(MediaPlaylistRanges, SubRangesFollowTheRunningOffset) {
    // The tag writes length@offset while ByteRange holds offset first. The first range ends at 0 +
    // 1000, so "500" without an offset starts at 1000 and ends at 1500, which is where "+20"
    // starts after the unreadable "abc".
    const auto pieces = read_media_pieces(
        "#EXT-X-BYTERANGE:1000@0\nall.ts\n#EXT-X-BYTERANGE:500\nall.ts\n#EXT-X-BYTERANGE:abc\nall.ts\n"
        "#EXT-X-BYTERANGE:+20\nall.ts\n#EXT-X-MAP:URI=\"all.ts\",BYTERANGE=\"300@7\"\n#EXT-X-ENDLIST\n",
        base);
    ASSERT_TRUE(pieces.has_value());
    ASSERT_EQ(pieces->size(), 5u);
    EXPECT_EQ((*pieces)[0].range, (ByteRange{0, 1000}));
    EXPECT_EQ((*pieces)[1].range, (ByteRange{1000, 500}));
    EXPECT_FALSE((*pieces)[2].range.has_value());  // a range that does not read leaves the offset alone
    EXPECT_EQ((*pieces)[3].range, (ByteRange{1500, 20}));
    EXPECT_EQ((*pieces)[4].range, (ByteRange{7, 300}));  // a map takes no part in the running offset
}

TEST(MediaPlaylistText, CrLfIndentsBlankLinesAndUnicodeSpaceReadAsClean) {
    const std::string clean = "#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:3\n#EXTINF:2,\na.ts\n#EXT-X-ENDLIST\n";
    // Besides CR LF, blank lines and indents, a.ts stands behind a three-byte UTF-8 space
    // (U+2003), and the last line has no line break. The literal is split before "a.ts" because a
    // hex escape takes every hex digit that follows, the "a" included.
    const std::string messy =
        "#EXTM3U\r\n\r\n   #EXT-X-MEDIA-SEQUENCE:3\r\n\t#EXTINF:2,\r\n\xE2\x80\x83" "a.ts \r\n\n#EXT-X-ENDLIST";
    EXPECT_EQ(read_media_pieces(messy, base), read_media_pieces(clean, base));
    // Two equal refusals would satisfy the comparison above too, so the clean text must be shown
    // to read.
    ASSERT_TRUE(read_media_pieces(clean, base).has_value());
}

TEST(MediaPlaylistAddresses, QueriesJoinAndFragmentsDrop) {
    // The first extra query goes to the segments, whatever their host, and the second to the key
    // alone. Each is joined with "&" when the address already has a query and with "?" when it has
    // none. The fragment goes before the join, or "a=1" would end up behind "#frag".
    const auto pieces = read_media_pieces(
        "#EXT-X-KEY:METHOD=AES-128,URI=\"https://keys.test/k?id=9\"\nseg.ts?b=2\n/abs/seg2.ts#frag\n"
        "https://cdn.test/x.ts\n#EXT-X-ENDLIST\n",
        base, "a=1", "kq=5");
    ASSERT_TRUE(pieces.has_value());
    ASSERT_EQ(pieces->size(), 3u);
    EXPECT_EQ((*pieces)[0].url.text(), "https://media.test/v/seg.ts?b=2&a=1");
    EXPECT_EQ((*pieces)[1].url.text(), "https://media.test/abs/seg2.ts?a=1");
    EXPECT_EQ((*pieces)[2].url.text(), "https://cdn.test/x.ts?a=1");
    EXPECT_EQ((*pieces)[0].key->url.text(), "https://keys.test/k?id=9&kq=5");

    const auto plain = read_media_pieces("seg.ts?b=2\n#EXT-X-ENDLIST\n", base, "", std::nullopt);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ((*plain)[0].url.text(), "https://media.test/v/seg.ts?b=2");
}

TEST(MediaPlaylistAttributes, KeyTagsReadByThePlaylistsAttributeRule) {
    // The comma inside the quotes belongs to the URI and does not end the attribute, and METHOD
    // may come after URI.
    const auto key = read_media_pieces("#EXT-X-KEY:URI=\"k,1\",METHOD=AES-128\na.ts\n#EXT-X-ENDLIST\n", base);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ((*key)[0].key->url.path(), "/v/k,1");
    // A later name replaces an earlier one.
    const auto twice = read_media_pieces(
        "#EXT-X-KEY:METHOD=AES-128,URI=\"first\",URI=\"second,one\"\na.ts\n#EXT-X-ENDLIST\n", base);
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ((*twice)[0].key->url.path(), "/v/second,one");
    // Attribute names are upper case: a key written in lower case names no method.
    const auto lower = read_media_pieces("#EXT-X-KEY:uri=\"k\",method=AES-128\na.ts\n#EXT-X-ENDLIST\n", base);
    ASSERT_FALSE(lower.has_value());
    EXPECT_EQ(lower.error(), (PlaylistError{PlaylistError::UnsupportedMethod{"?"}}));
    // A key only a DRM system reads is refused like any other method.
    const auto drm = read_media_pieces(
        "#EXT-X-KEY:METHOD=AES-128,URI=\"k\",KEYFORMAT=\"com.example.drm\"\na.ts\n#EXT-X-ENDLIST\n", base);
    ASSERT_FALSE(drm.has_value());
    // The error names the method, although it is the KEYFORMAT that causes the refusal.
    EXPECT_EQ(drm.error(), (PlaylistError{PlaylistError::UnsupportedMethod{"AES-128"}}));
}

TEST(MediaPlaylistAddresses, SegmentsResolveAsTheMasterResolvesItsStreams) {
    // Parsed from the text of the same base, so that both resolvers start from one address and
    // differ only in their own rules.
    const auto whatwg_base = *engine::parse_whatwg_url(base.text());
    // These references change when resolved by the URL Standard: "%2e%2E" counts as "..", the
    // scheme and host become lower case, the default port 443 goes, and "/a/./b/../c.ts" shrinks
    // to "/a/c.ts". "%41" in a query stays as written.
    for (const std::string reference :
         {"%2e%2E/up.ts", "HTTPS://CDN.Test:443/X.ts", "/a/./b/../c.ts", "//other.test/s.ts", "seg.ts?x=%41"}) {
        SCOPED_TRACE(reference);
        const auto pieces = read_media_pieces(reference + "\n#EXT-X-ENDLIST\n", base);
        ASSERT_TRUE(pieces.has_value());
        const auto expected = resolve_playlist_url(whatwg_base, reference);
        ASSERT_TRUE(expected);
        EXPECT_EQ((*pieces)[0].url.text(), expected->href());
    }
    // Written out in full because the loop only shows that the two resolvers agree, not that
    // either is right: ".." leads from "/v/" to the root.
    EXPECT_EQ((*read_media_pieces("%2e%2E/up.ts\n#EXT-X-ENDLIST\n", base))[0].url.text(), "https://media.test/up.ts");
    // The URL Standard escapes what it must; the master alone refuses such a reference.
    EXPECT_EQ((*read_media_pieces("seg 1 \xc3\xa9.ts\n#EXT-X-ENDLIST\n", base))[0].url.text(),
              "https://media.test/v/seg%201%20%C3%A9.ts");
    EXPECT_FALSE(resolve_exact_url(whatwg_base, "seg 1.ts"));
}

TEST(MediaPlaylistRanges, ByteRangeText) {
    struct Case {
        const char* text;
        std::optional<ByteRange> range;
    };
    const std::vector<Case> cases{
        {"1000@0", ByteRange{0, 1000}},   {" 500 ", ByteRange{77, 500}},
        {"10 @ 5", ByteRange{5, 10}},     {"+3@+4", ByteRange{4, 3}},
        {"-3", std::nullopt},             {"", std::nullopt},
        {"3@", std::nullopt},             {"18446744073709551616", std::nullopt},
        {"12a", std::nullopt},            {"+", std::nullopt},
    };
    // The second argument is the offset for a text that names none, so " 500 " starts at 77 while
    // "10 @ 5" ignores it. "3@" promises an offset and gives none, and 18446744073709551616 is
    // 2^64, one more than 64 bits hold.
    for (const auto& c : cases) EXPECT_EQ(parse_byte_range(c.text, 77), c.range) << c.text;
}

TEST(MediaPlaylistSequence, UnreadableNumberCountsAsZero) {
    // An unreadable sequence number does not refuse the playlist. Counting starts at 0, so the
    // first segment's derived IV is sixteen zero bytes.
    const auto pieces = read_media_pieces(
        "#EXT-X-MEDIA-SEQUENCE:x\n#EXT-X-KEY:METHOD=AES-128,URI=\"k\"\na.ts\n#EXT-X-ENDLIST\n", base);
    ASSERT_TRUE(pieces.has_value());
    EXPECT_EQ((*pieces)[0].key->iv, Iv{});
}

}  // namespace
}  // namespace harvel::tools::hls

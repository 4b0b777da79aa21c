// The media playlist reader on hand-written lists: each case is a playlist
// and the pieces (or the refusal) it must give.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/pieces/media_pieces.h"

namespace harvel::tools::pieces {
namespace {

// The parse result is dereferenced unchecked, so pass only text that is a valid absolute address.
engine::Url url(std::string_view text) { return *engine::Url::parse(text); }

const engine::Url base = url("https://media.test/v/index.m3u8?token=t");

// An IV made from a number is that number as 16 bytes, most significant first. Any value below 256
// therefore sits in the last byte alone, so iv_ending(7) is fifteen zeros and a 7.
Iv iv_ending(std::uint8_t last) {
    Iv iv{};
    iv[15] = last;
    return iv;
}

// The error is compared by value, so a kind with a payload, such as the unsupported method's name,
// must match in its text too.
struct RefusalCase {
    const char* name;
    std::string text;
    PlaylistError error;
};

// Each playlist has one cause of refusal that must be reported, and most cases have an end tag so
// that the list isn't refused as live instead.
TEST(MediaPlaylistRefusals, EachKindAtItsLine) {
    using E = PlaylistError;
    // An IV is at most 32 hex digits, two for each of its 16 bytes, so 33 digits are one too many.
    // Method names are matched by exact case, although attribute names are not, and the refused
    // name is handed back as it was written.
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
        const auto result = parse_media_playlist(c.text, base);
        // This must stop the test on a mismatch, since error() may be called only on a result that
        // holds no value.
        ASSERT_FALSE(result.has_value()) << c.name;
        EXPECT_EQ(result.error(), c.error) << c.name;
    }
}

// The sequence starts at 7, so a.ts gets IV 7 and the count moves to 8. The map that follows takes
// the number of the next segment, 8, without using it up, so b.ts gets 8 as well. A count that
// advanced on maps would decrypt every later segment with the wrong IV.
TEST(MediaPlaylistKeys, SequenceIvsAdvanceBySegmentNotByMap) {
    const auto pieces = parse_media_playlist(
        "#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:7\n#EXT-X-KEY:METHOD=AES-128,URI=\"key.bin\"\n#EXTINF:2,\na.ts\n"
        "#EXT-X-MAP:URI=\"init.mp4\"\n#EXTINF:2,\nb.ts\n#EXT-X-ENDLIST\n",
        base);
    ASSERT_TRUE(pieces.has_value());
    ASSERT_EQ(pieces->size(), 3u);
    const engine::Url key = url("https://media.test/v/key.bin");
    // The extra parentheses are needed: the preprocessor doesn't treat braces as grouping, so the
    // commas inside them would otherwise split the macro's arguments.
    EXPECT_EQ((*pieces)[0], (Piece{url("https://media.test/v/a.ts"), {}, PieceKey{key, iv_ending(7)}}));
    EXPECT_EQ((*pieces)[1], (Piece{url("https://media.test/v/init.mp4"), {}, PieceKey{key, iv_ending(8)}}));
    EXPECT_EQ((*pieces)[2], (Piece{url("https://media.test/v/b.ts"), {}, PieceKey{key, iv_ending(8)}}));
}

// A key tag holds for the segments after it until the next one replaces it, and METHOD=NONE ends
// encryption. A short IV is filled with zeros on the left, so 0x1 is the number 1 and not a
// leading 0x10 byte. The prefix may be 0x or 0X.
TEST(MediaPlaylistKeys, ExplicitIvsAndNoneClearsTheKey) {
    const auto pieces = parse_media_playlist(
        "#EXT-X-KEY:METHOD=AES-128,URI=\"/keys/1\",IV=0x1\na.ts\n"
        "#EXT-X-KEY:METHOD=AES-128,URI=\"/keys/2\",IV=0XA0B0C0D0E0F000112233445566778899\nb.ts\n"
        "#EXT-X-KEY:METHOD=NONE\nc.ts\n#EXT-X-ENDLIST\n",
        base);
    ASSERT_TRUE(pieces.has_value());
    ASSERT_EQ(pieces->size(), 3u);
    EXPECT_EQ((*pieces)[0].key, (PieceKey{url("https://media.test/keys/1"), iv_ending(1)}));
    // All 32 digits are given, so each pair becomes one byte in the order written: A0 first, 99
    // last.
    const Iv full{0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
    EXPECT_EQ((*pieces)[1].key, (PieceKey{url("https://media.test/keys/2"), full}));
    EXPECT_FALSE((*pieces)[2].key.has_value());
}

// A range without an offset starts where the last one ended. 1000@0 moves the offset to 1000, 500
// then covers 1000 to 1499 and moves it to 1500, and +20 starts at 1500 because the unreadable
// range between them changed nothing.
TEST(MediaPlaylistRanges, SubRangesFollowTheRunningOffset) {
    const auto pieces = parse_media_playlist(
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
    // The three escaped bytes are U+2003, an em space, which must be trimmed like a plain one. The
    // literal is split after them because a hex escape takes in every hex digit that follows, and
    // the "a" of a.ts is one. The last line has no line end and must still be read.
    const std::string messy =
        "#EXTM3U\r\n\r\n   #EXT-X-MEDIA-SEQUENCE:3\r\n\t#EXTINF:2,\r\n\xE2\x80\x83" "a.ts \r\n\n#EXT-X-ENDLIST";
    EXPECT_EQ(parse_media_playlist(messy, base), parse_media_playlist(clean, base));
    // Two equal refusals would also pass the comparison above, so this makes sure that the lists
    // were read.
    ASSERT_TRUE(parse_media_playlist(clean, base).has_value());
}

// The third argument is a query added to segment addresses and the fourth one added to key
// addresses. It is joined with "&" when the address already has a query and with "?" when it has
// none. The "#frag" part is dropped before joining, or the query would end up inside it.
TEST(MediaPlaylistAddresses, QueriesJoinAndFragmentsDrop) {
    const auto pieces = parse_media_playlist(
        "#EXT-X-KEY:METHOD=AES-128,URI=\"https://keys.test/k?id=9\"\nseg.ts?b=2\n/abs/seg2.ts#frag\n"
        "https://cdn.test/x.ts\n#EXT-X-ENDLIST\n",
        base, "a=1", "kq=5");
    ASSERT_TRUE(pieces.has_value());
    ASSERT_EQ(pieces->size(), 3u);
    EXPECT_EQ((*pieces)[0].url.text(), "https://media.test/v/seg.ts?b=2&a=1");
    EXPECT_EQ((*pieces)[1].url.text(), "https://media.test/abs/seg2.ts?a=1");
    EXPECT_EQ((*pieces)[2].url.text(), "https://cdn.test/x.ts?a=1");
    EXPECT_EQ((*pieces)[0].key->url.text(), "https://keys.test/k?id=9&kq=5");

    const auto plain = parse_media_playlist("seg.ts?b=2\n#EXT-X-ENDLIST\n", base, "", std::nullopt);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ((*plain)[0].url.text(), "https://media.test/v/seg.ts?b=2");
}

// Names are stored in upper case, so look them up that way. A comma inside quotes belongs to the
// value, space around names and values is trimmed, and the empty entry between two commas is
// skipped. The second URI replaces the first even though its name is written in another case.
TEST(MediaPlaylistAttributes, NamesAnyCaseQuotedCommasLaterWins) {
    const auto attributes =
        parse_attribute_list(" method=AES-128, uri=\"https://k.test/a,b,c\",,  IV = 0x1 ,Uri=\"second,one\"");
    EXPECT_EQ(attributes.at("METHOD"), "AES-128");
    EXPECT_EQ(attributes.at("IV"), "0x1");
    EXPECT_EQ(attributes.at("URI"), "second,one");
    // A quote that is never closed takes the rest of the text as its value instead of dropping the
    // pair.
    EXPECT_EQ(parse_attribute_list("URI=\"open quote"), (std::map<std::string, std::string, std::less<>>{
                                                          {"URI", "open quote"}}));
    EXPECT_TRUE(parse_attribute_list("no pairs here").empty());

    // The same rules must hold through the playlist reader: lower-case attribute names are found,
    // and the quoted comma reaches the key's address.
    const auto key = parse_media_playlist("#EXT-X-KEY:uri=\"k,1\",method=AES-128\na.ts\n#EXT-X-ENDLIST\n", base);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ((*key)[0].key->url.path(), "/v/k,1");
}

// The text is length@offset, the reverse of ByteRange's order of start and length. The second
// argument is the start used when no offset is written, so " 500 " with 77 gives start 77 and
// length 500.
TEST(MediaPlaylistRanges, ByteRangeText) {
    struct Case {
        const char* text;
        std::optional<ByteRange> range;
    };
    // 18446744073709551616 is 2^64, one more than 64 bits hold, and must be refused instead of
    // wrapping to 0. An "@" with no number after it refuses the whole text and doesn't fall back
    // to 77.
    const std::vector<Case> cases{
        {"1000@0", ByteRange{0, 1000}},   {" 500 ", ByteRange{77, 500}},
        {"10 @ 5", ByteRange{5, 10}},     {"+3@+4", ByteRange{4, 3}},
        {"-3", std::nullopt},             {"", std::nullopt},
        {"3@", std::nullopt},             {"18446744073709551616", std::nullopt},
        {"12a", std::nullopt},            {"+", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_byte_range(c.text, 77), c.range) << c.text;
}

// A bad sequence number doesn't refuse the list. Counting starts at 0, so the first segment's IV
// is sixteen zero bytes.
TEST(MediaPlaylistSequence, UnreadableNumberCountsAsZero) {
    const auto pieces = parse_media_playlist(
        "#EXT-X-MEDIA-SEQUENCE:x\n#EXT-X-KEY:METHOD=AES-128,URI=\"k\"\na.ts\n#EXT-X-ENDLIST\n", base);
    ASSERT_TRUE(pieces.has_value());
    EXPECT_EQ((*pieces)[0].key->iv, Iv{});
}

}  // namespace
}  // namespace harvel::tools::pieces

// The master playlist reader on hand-made playlists: what it takes, and
// every kind of text it must refuse without a word.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/temp_folder.h"
#include "tools/hls/master_playlist.h"
#include "tools/hls/media_playlist.h"
#include "tools/hls/playlist_text.h"
#include "tools/hls/playlist_url.h"
#include "tools/hls/stream_values.h"

namespace harvel::tools::hls {
namespace {

// Default base for the master tests. Relative addresses resolve against its folder, variants must
// share its origin, and its last path part without the ending gives the title "master". The static
// is parsed once and lives until the program ends, so handing out a reference is enough.
const engine::WhatwgUrl& show_base() {
    static const engine::WhatwgUrl base = *engine::parse_whatwg_url("https://cdn.example/show/master.m3u8");
    return base;
}

// An empty result means the playlist was refused. The base is a parameter because the title tests
// need other addresses, and a refusal can come from the base as well as from the text.
std::optional<HlsMaster> read(const std::string& text, const engine::WhatwgUrl& base = show_base()) {
    return read_hls_master(text, base);
}

// Writes the stream tag and, on the line right after it, the address it describes. The closing
// newline lets callers join several variants or put more tags behind one without adding a
// separator.
std::string variant(const std::string& attributes, const std::string& uri = "720.m3u8") {
    return "#EXT-X-STREAM-INF:" + attributes + "\n" + uri + "\n";
}

// A variant that is accepted as it stands, so tests can append one attribute after a comma and
// know that a refusal comes from that attribute. The codec list holds a comma inside its quotes,
// so using it also runs the quoted-value path of the attribute reader.
const std::string hd = R"(BANDWIDTH=2500000,RESOLUTION=1280x720,CODECS="avc1.64001f,mp4a.40.2")";

TEST(hls_master, ReadsAVariantStream) {
    const auto master = read("#EXTM3U\n" + variant(hd));
    ASSERT_TRUE(master);
    EXPECT_EQ(master->title, "master");
    ASSERT_EQ(master->streams.size(), 1u);
    const HlsStream& stream = master->streams[0];
    // BANDWIDTH is in bits per second and tbr in thousands of them, so 2500000 becomes 2500.0.
    // With no NAME, the id is the whole part of that figure.
    EXPECT_EQ(stream.tbr, 2500.0);
    EXPECT_EQ(stream.format_id, "2500");
    EXPECT_EQ(stream.width, 1280u);
    EXPECT_EQ(stream.height, 720u);
    EXPECT_EQ(stream.vcodec, "avc1.64001f");
    EXPECT_EQ(stream.acodec, "mp4a.40.2");
    // A missing FRAME-RATE leaves fps unset instead of giving it a default such as 0.
    EXPECT_FALSE(stream.fps);
    EXPECT_EQ(stream.url.href(), "https://cdn.example/show/720.m3u8");
    EXPECT_TRUE(master->subtitle_langs.empty());
}

TEST(hls_master, TheFormatIdIsTheNameElseTheBitRate) {
    struct Case {
        std::string attributes;
        std::string format_id;
        double tbr;
    };
    // AVERAGE-BANDWIDTH wins over BANDWIDTH for the rate, and NAME replaces only the id, so tbr
    // stays 2000 beside "HD". The id drops the fraction while tbr keeps it: 2500900 gives "2500"
    // and 2500.9. The last case shows that a sign and an exponent are read too: +1e3 bits per
    // second is 1000, so both come out as 1.
    for (const Case& c : std::vector<Case>{
             {hd + ",AVERAGE-BANDWIDTH=2000000", "2000", 2000},
             {hd + ",AVERAGE-BANDWIDTH=2000000,NAME=\"HD\"", "HD", 2000},
             {R"(BANDWIDTH=2500900,RESOLUTION=1x2)", "2500", 2500.9},
             {R"(BANDWIDTH=+1e3,RESOLUTION=1x2)", "1", 1},
         }) {
        SCOPED_TRACE(c.attributes);
        const auto master = read("#EXTM3U\n" + variant(c.attributes));
        ASSERT_TRUE(master);
        EXPECT_EQ(master->streams[0].format_id, c.format_id);
        EXPECT_DOUBLE_EQ(*master->streams[0].tbr, c.tbr);
    }
}

TEST(hls_master, AudioRenditionsComeFirstAndTakeTheVariantsSound) {
    // The audio tag stands after the variant that refers to it, so groups can be matched only once
    // the whole text has been read. The tags that follow it are passed over without refusing the
    // master: an audio entry with no NAME, a video entry with an address but no NAME, and a TYPE
    // in lower case, which does not count as AUDIO.
    const auto master = read(
        "#EXTM3U\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"a\",LANGUAGE=\"en\",URI=\"s1.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"b\",LANGUAGE=\"en\",URI=\"s2.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"c\",URI=\"s3.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"d\",LANGUAGE=\"fr\"\n" +
        variant("BANDWIDTH=800000,RESOLUTION=640x360,AUDIO=\"aud\",CODECS=\"avc1.4d401f,mp4a.40.2\"", "360.m3u8") +
        "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"English\",URI=\"audio/en.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"nameless\",URI=\"x.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=VIDEO,GROUP-ID=\"v\",URI=\"v.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=audio,GROUP-ID=\"lower\",NAME=\"l\",URI=\"l.m3u8\"\n");
    ASSERT_TRUE(master);
    ASSERT_EQ(master->streams.size(), 2u);
    // The id joins GROUP-ID and NAME with a hyphen. The rendition takes index 0 although its tag
    // was written after the variant.
    EXPECT_EQ(master->streams[0].format_id, "aud-English");
    EXPECT_EQ(master->streams[0].url.href(), "https://cdn.example/show/audio/en.m3u8");
    // "none" says that there is no picture, while an unset acodec or tbr says only that the
    // playlist did not tell. The two must stay apart, since later code can ask whether a stream
    // has a picture.
    EXPECT_EQ(master->streams[0].vcodec, "none");
    EXPECT_FALSE(master->streams[0].acodec);
    EXPECT_FALSE(master->streams[0].tbr);
    // The variant lists mp4a.40.2, yet its AUDIO group has an address of its own, so the sound is
    // fetched from there and the variant counts as silent.
    EXPECT_EQ(master->streams[1].acodec, "none");
    EXPECT_EQ(master->streams[1].vcodec, "avc1.4d401f");
    // The two English entries give one "en", the entry without LANGUAGE gives "und", and the
    // French one is left out because it has no URI to fetch.
    EXPECT_EQ(master->subtitle_langs, (std::vector<std::string>{"en", "und"}));
}

TEST(hls_master, ReadsAMasterWithEveryKindOfRendition) {
    // This text comes from the test data folder that the build passes in as HARVEL_TEST_DATA, but
    // it is still read against the default base, so the expected addresses lie under /show/.
    const auto master = read(testing::read_file(std::string(HARVEL_TEST_DATA) + "/hls/renditions.m3u8"));
    ASSERT_TRUE(master);
    std::vector<std::string> ids;
    std::vector<std::string> addresses;
    for (const HlsStream& stream : master->streams) {
        ids.push_back(stream.format_id);
        addresses.push_back(stream.url.href());
    }
    // Audio renditions lead, then the variants. "Wide" is a name, while "700" and "64" are bit
    // rates standing in for a missing one. The two lists are filled in the same loop, so equal
    // positions in them belong to the same stream.
    EXPECT_EQ(ids, (std::vector<std::string>{"aud-English", "aud-Deutsch", "700", "Wide", "64"}));
    EXPECT_EQ(addresses, (std::vector<std::string>{
                             "https://cdn.example/show/audio/en.m3u8", "https://cdn.example/show/audio/de.m3u8",
                             "https://cdn.example/show/360/index.m3u8",
                             "https://cdn.example/show/720/index.m3u8?token=abc",
                             "https://cdn.example/show/audio-only.m3u8"}));
    EXPECT_DOUBLE_EQ(*master->streams[2].fps, 29.97);
    EXPECT_EQ(master->streams[3].vcodec, "av01.0.08M.08");
    EXPECT_EQ(master->streams[3].acodec, "none");
    EXPECT_EQ(master->streams[4].acodec, "mp4a.40.2");
    EXPECT_EQ(master->subtitle_langs, (std::vector<std::string>{"en", "und"}));
}

TEST(hls_master, AVariantWithoutAPictureNeedsNoHeight) {
    // With neither RESOLUTION nor CODECS nothing shows whether there is a picture, so the missing
    // height refuses the master. A codec list holding only sound settles the question: vcodec
    // becomes "none" and no height is asked for.
    EXPECT_FALSE(read("#EXTM3U\n" + variant("BANDWIDTH=64000")));
    const auto audio = read("#EXTM3U\n" + variant("BANDWIDTH=64000,CODECS=\"mp4a.40.2\""));
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->streams[0].vcodec, "none");
    EXPECT_FALSE(audio->streams[0].has_video());
}

TEST(hls_master, NamesFromTheVideoGroup) {
    // The group entry has no URI, so it only lends its NAME to variants that point to it through
    // VIDEO. That name goes before the bit rate, which would have given "2500".
    const std::string group = "#EXT-X-MEDIA:TYPE=VIDEO,GROUP-ID=\"cam\",NAME=\"Wide\"\n";
    const auto named = read("#EXTM3U\n" + group + variant(hd + ",VIDEO=\"cam\""));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->streams[0].format_id, "Wide");
    // With no entry for the group, the value of VIDEO itself becomes the id, and the master is
    // still accepted.
    const auto unknown = read("#EXTM3U\n" + variant(hd + ",VIDEO=\"other\""));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->streams[0].format_id, "other");
}

TEST(hls_master, CodecsItTakesAndStoresAsWritten) {
    struct Case {
        const char* codecs;
        std::optional<std::string> video;
        std::optional<std::string> audio;
    };
    // The first picture codec and the first sound codec win, and a kind that is missing becomes
    // "none". Only the part before the first dot is put in lower case, so AVC1.64001F is stored as
    // avc1.64001F. Exactly two unknown names are taken as picture and sound in that order; one or
    // three of them, or a list of bare commas, count as no codec information at all.
    for (const Case& c : std::vector<Case>{
             {"av01.0.08M.08", "av01.0.08M.08", "none"},
             {"vp09.00.40.08,opus", "vp09.00.40.08", "opus"},
             {"AVC1.64001F , MP4A.40.2", "avc1.64001F", "mp4a.40.2"},
             {"avc1.1,hvc1.2,mp4a.1,ac-3", "avc1.1", "mp4a.1"},
             {"foo,bar", "foo", "bar"},
             {"foo", std::nullopt, std::nullopt},
             {"foo,bar,baz", std::nullopt, std::nullopt},
             {",,", std::nullopt, std::nullopt},
         }) {
        SCOPED_TRACE(c.codecs);
        const auto codecs = parse_codecs(std::string_view(c.codecs));
        // An unset video in the table stands for a wholly absent result. Going on to the next case
        // here also keeps the empty optionals from being dereferenced below.
        if (!c.video) {
            EXPECT_EQ(codecs.state, ReadState::Absent);
            continue;
        }
        ASSERT_EQ(codecs.state, ReadState::Value);
        EXPECT_EQ(codecs.value.video, *c.video);
        EXPECT_EQ(codecs.value.audio, *c.audio);
    }
    // An unknown codec does not refuse the master when RESOLUTION gives the height. Both codec
    // fields stay unset, not "none", because nothing is known about either.
    const auto master = read("#EXTM3U\n" + variant("BANDWIDTH=1,RESOLUTION=1x1,CODECS=\"foo\""));
    ASSERT_TRUE(master);
    EXPECT_FALSE(master->streams[0].vcodec);
    EXPECT_FALSE(master->streams[0].acodec);
}

// Absent and Bad have different effects on a master: an Absent value is treated as if the
// attribute had not been written, while a Bad one refuses the playlist. FRAME-RATE=abc is accepted
// further down and FRAME-RATE=nan is not.
TEST(hls_master, ValueReaders) {
    struct Decimal {
        const char* text;
        ReadState state;
        double value;
    };
    // Blanks around the number and one sign are allowed. Plain junk is Absent, but text that a
    // looser reader could take for a number is Bad: an underscore between digits, a superscript
    // two, infinity and not-a-number in several spellings. A value too large for a double is Bad
    // as well, while one too small, such as 1e-400, is simply 0.
    for (const Decimal& c : std::vector<Decimal>{{"2500000", ReadState::Value, 2500000},
                                                 {" +1.5e2 ", ReadState::Value, 150},
                                                 {"-0.25", ReadState::Value, -0.25},
                                                 {"1e-400", ReadState::Value, 0},
                                                 {"abc", ReadState::Absent, 0},
                                                 {"", ReadState::Absent, 0},
                                                 {"+-1", ReadState::Absent, 0},
                                                 {"12abc", ReadState::Absent, 0},
                                                 {"1_000", ReadState::Bad, 0},
                                                 {"1\xc2\xb2", ReadState::Bad, 0},
                                                 {"inf", ReadState::Bad, 0},
                                                 {"-Infinity", ReadState::Bad, 0},
                                                 {"NaN", ReadState::Bad, 0},
                                                 {"1e400", ReadState::Bad, 0}}) {
        SCOPED_TRACE(c.text);
        const auto read = parse_decimal(c.text);
        EXPECT_EQ(read.state, c.state);
        // The number has a meaning only in the Value state; the zeros in the other rows are
        // fillers and are not compared.
        if (c.state == ReadState::Value) {
            EXPECT_DOUBLE_EQ(read.value, c.value);
        }
    }
    using Pair = std::pair<std::uint32_t, std::uint32_t>;
    EXPECT_EQ(parse_resolution("1920x1080").value, Pair(1920, 1080));
    // The size is searched for inside the text. The 12 is passed over because no x follows it,
    // 640X360 matches with a capital X, and the trailing x9 is ignored.
    EXPECT_EQ(parse_resolution("a12b 640X360x9").value, Pair(640, 360));
    EXPECT_EQ(parse_resolution("wide").state, ReadState::Absent);
    EXPECT_EQ(parse_resolution("12x").state, ReadState::Absent);
    // Each side must fit 32 bits. 4294967296 is one more than the largest such number and gives
    // Bad rather than wrapping round to 0; 4294967295 still fits.
    EXPECT_EQ(parse_resolution("4294967296x1").state, ReadState::Bad);
    EXPECT_EQ(parse_resolution("4294967295x1").value, Pair(4294967295u, 1));
    // A character outside ASCII spoils the value even where a complete size stands before it.
    EXPECT_EQ(parse_resolution("1x1\xc3\xa9").state, ReadState::Bad);
}

TEST(hls_master, AttributeLists) {
    // A broken entry is dropped and reading goes on after the next comma. C has a quote inside a
    // bare value, D is empty, the name "lower" is not in capitals, and H has text behind its
    // closing quote. The quote opened at E meets its partner only after H=, with no comma behind
    // it, so E goes and F is still found. Of the two G entries the later one stays.
    const auto map = parse_attribute_list(
        R"(#EXT-X-STREAM-INF:A=1,B="x,y",C=bad"q,D="",E="open,F=2,lower=3,G=4,G=5,H="q"junk,I=6)");
    ASSERT_TRUE(map);
    const AttributeMap expected{{"A", "1"}, {"B", "x,y"}, {"F", "2"}, {"G", "5"}, {"I", "6"}};
    EXPECT_EQ(*map, expected);
    std::string line = "#EXT-X-STREAM-INF:";
    // Builds A0 to A63, exactly 64 attributes, which is the most a line may hold. One more makes
    // the whole line fail instead of being cut off.
    for (int i = 0; i < 64; ++i) line += (i ? ",A" : "A") + std::to_string(i) + "=1";
    EXPECT_TRUE(parse_attribute_list(line));
    EXPECT_FALSE(parse_attribute_list(line + ",Z=1"));
    // A repeated name counts each time it is stored.
    std::string repeated = "#X:";
    // The map would end up with a single entry here, so the limit has to be kept on the count of
    // stores and not on the size of the map.
    for (int i = 0; i < 65; ++i) repeated += "A=1,";
    EXPECT_FALSE(parse_attribute_list(repeated));
}

TEST(hls_master, LinesAndTheirLimits) {
    // CR LF, a lone CR and a lone LF each end one line. In the second text the first CR ends "a"
    // and the CR LF after it ends an empty line. A break at the very end does not open another
    // line.
    EXPECT_EQ(*split_playlist_lines("a\r\nb\rc\nd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
    EXPECT_EQ(*split_playlist_lines("a\r\r\nb\n"), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_TRUE(split_playlist_lines("")->empty());
    // Control characters, Unicode line breaks and a byte that is not UTF-8 refuse the whole text.
    // The first string needs its explicit length, since it would otherwise stop at the zero byte
    // and be a plain "a".
    for (const std::string& refused :
         {std::string("a\0b", 3), std::string("a\fb"), std::string("a\x7f"), std::string("a\xc2\x85"),
          std::string("a\xe2\x80\xa8"), std::string("a\xff"), std::string("a\x1b")})
        EXPECT_FALSE(split_playlist_lines(refused)) << refused;
    std::string many;
    for (std::size_t i = 0; i < max_lines; ++i) many += "#\n";
    EXPECT_TRUE(split_playlist_lines(many));
    // The "x" has no line break behind it and still counts as a line, which takes the text one
    // over the limit.
    EXPECT_FALSE(split_playlist_lines(many + "x"));

    // The whole master at its limits.
    std::string lines = "#EXTM3U\n" + variant(hd);
    // Counting starts at 3 because the header, the stream tag and its address already fill three
    // lines, so the text ends up with exactly max_lines.
    for (std::size_t i = 3; i < max_lines; ++i) lines += "#C\n";
    EXPECT_TRUE(read(lines));
    EXPECT_FALSE(read(lines + "#C\n"));
    const std::string tag = "#EXT-X-STREAM-INF:" + hd + ",X=\"";
    // The filler leaves one byte for the closing quote, so tag, filler and quote together make
    // max_tag_line_bytes. The refused line below has one filler byte more.
    const std::string full = tag + std::string(max_tag_line_bytes - tag.size() - 1, 'a') + "\"";
    EXPECT_TRUE(read("#EXTM3U\n" + full + "\n720.m3u8\n"));
    EXPECT_FALSE(read("#EXTM3U\n" + tag + std::string(max_tag_line_bytes - tag.size(), 'a') + "\"\n720.m3u8\n"));
}

TEST(hls_master, RefusesWhatItCannotDownloadItself) {
    // A valid variant goes with most of the texts below, so that a refusal cannot be put down to a
    // master without streams.
    const std::string ok = variant(hd);
    // The header must be the very first bytes, so a byte order mark or a blank line before it
    // refuses. The string with the zero byte gives its length for the same reason as in the line
    // tests. A variant address must keep the scheme, host and port of the base, and this holds for
    // audio renditions too. An av01 codec ending in .10 is refused here, while the same one ending
    // in .08 is taken in the next test.
    for (const std::string& text : std::vector<std::string>{
             "\xef\xbb\xbf#EXTM3U\n" + ok,
             "\n#EXTM3U\n" + ok,
             "#EXTM3U\n#EXTINF:4,\nseg.ts\n",
             "#EXTM3U\n<title>A page</title>\n" + ok,
             "#EXTM3U\n<meta property=\"og:title\">\n" + ok,
             "#EXTM3U\n" + ok + std::string("#\0\n", 3),
             "#EXTM3U\n" + ok + "\f\n",
             // protection
             "#EXTM3U\n#EXT-X-SESSION-KEY:METHOD=SAMPLE-AES,URI=\"k\"\n" + ok,
             "#EXTM3U\n#EXT-X-SESSION-KEY:METHOD=SAMPLE-AES-CTR,URI=\"k\"\n" + ok,
             "#EXTM3U\n#EXT-X-SESSION-KEY:METHOD=AES-128,URI=\"skd://key\"\n" + ok,
             "#EXTM3U\n#EXT-X-SESSION-KEY:METHOD=AES-128,URI=\"k\",KEYFORMAT=\"com.widevine\"\n" + ok,
             "#EXTM3U\n#EXT-X-FAXS-CM:x\n" + ok,
             // renditions and variants
             "#EXTM3U\n#EXT-X-MEDIA:TYPE=VIDEO,GROUP-ID=\"v\",NAME=\"n\",URI=\"v.m3u8\"\n" + ok,
             "#EXTM3U\n" + variant(hd + ",PROGRESSIVE-URI=\"x.mp4\""),
             "#EXTM3U\n" + variant(R"(RESOLUTION=1280x720)"),
             "#EXTM3U\n720.m3u8\n",
             "#EXTM3U\n" + variant(R"(BANDWIDTH=0,RESOLUTION=1x1)"),
             "#EXTM3U\n" + variant(R"(BANDWIDTH=-5,RESOLUTION=1x1)"),
             "#EXTM3U\n" + variant(R"(BANDWIDTH=25_00000,RESOLUTION=1x1)"),
             "#EXTM3U\n" + variant(R"(BANDWIDTH=inf,RESOLUTION=1x1)"),
             "#EXTM3U\n" + variant(hd + ",FRAME-RATE=nan"),
             "#EXTM3U\n" + variant(R"(BANDWIDTH=1,RESOLUTION=99999999999x1)"),
             // codecs
             "#EXTM3U\n" + variant(R"(BANDWIDTH=1,RESOLUTION=1x1,CODECS="av01.0.08M.10")"),
             "#EXTM3U\n" + variant(R"(BANDWIDTH=1,RESOLUTION=1x1,CODECS="vp09.02.10.10")"),
             "#EXTM3U\n" + variant(R"(BANDWIDTH=1,RESOLUTION=1x1,CODECS="dvh1.05.06")"),
             "#EXTM3U\n" + variant(R"(BANDWIDTH=1,RESOLUTION=1x1,CODECS="avc1.640028,stpp.ttml.im1t")"),
             "#EXTM3U\n" + variant(R"(BANDWIDTH=1,RESOLUTION=1x1,CODECS="avc1.640028,wvtt")"),
             // addresses
             "#EXTM3U\n" + variant(hd, "720 p.m3u8"),
             "#EXTM3U\n" + variant(hd, "ftp://cdn.example/show/720.m3u8"),
             "#EXTM3U\n" + variant(hd, "http://cdn.example/show/720.m3u8"),
             "#EXTM3U\n" + variant(hd, "https://other.example/show/720.m3u8"),
             "#EXTM3U\n" + variant(hd, "https://cdn.example:8443/show/720.m3u8"),
             "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"n\",URI=\"//other.example/a.m3u8\"\n" + ok,
             "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"n\",URI=\"caf\xc3\xa9.m3u8\"\n" + ok,
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read(text));
    }
}

TEST(hls_master, AcceptsWhatTheRefusalsLeaveAlone) {
    // Near neighbours of the refused texts, which keep the rules from growing too wide. A video
    // entry refuses only when it has both NAME and URI. AES-128 passes with the "identity" key
    // format. CDN.example:443 is the same origin as the base once the host is in lower case and
    // the default port is dropped. Blanks around an address are cut off, though one inside it
    // refuses.
    for (const std::string& text : std::vector<std::string>{
             "#EXTM3U\n#EXT-X-SESSION-KEY:METHOD=AES-128,URI=\"k\",KEYFORMAT=\"identity\"\n" + variant(hd),
             "#EXTM3U\n#EXT-X-MEDIA:TYPE=VIDEO,GROUP-ID=\"v\",NAME=\"n\"\n" + variant(hd),
             "#EXTM3U\n#EXT-X-MEDIA:TYPE=VIDEO,GROUP-ID=\"v\",URI=\"v.m3u8\"\n" + variant(hd),
             "#EXTM3U\n" + variant(hd + ",FRAME-RATE=abc"),
             "#EXTM3U\n" + variant(R"(BANDWIDTH=1,RESOLUTION=1x1,CODECS="av01.0.08M.08")"),
             "#EXTM3U\n" + variant(R"(BANDWIDTH=1,RESOLUTION=1x1,CODECS="vp09.00.40.08")"),
             "#EXTM3U\n" + variant(hd, "https://CDN.example:443/show/a/../720.m3u8"),
             "#EXTM3U\n" + variant(hd, "  720.m3u8\t"),
             "#EXTM3U\r\n" + variant(hd),
         }) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(read(text));
    }
    // Of two stream lines in a row, the second counts.
    const auto second = read("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,RESOLUTION=1x1\n" + variant(hd));
    ASSERT_TRUE(second);
    // A height of 720 shows that the attributes came from the second tag, as the first one gives
    // 1. The first tag has no address of its own and must not leave a stream behind.
    EXPECT_EQ(second->streams.at(0).height, 720u);
    EXPECT_EQ(second->streams.size(), 1u);
}

TEST(hls_master, AtMost200Streams) {
    std::string text = "#EXTM3U\n";
    // Each variant gets an address of its own, so the limit is reached by 200 distinct streams.
    // Stream 201 refuses the whole master; the list is not shortened.
    for (int i = 0; i < 200; ++i) text += variant(hd, std::to_string(i) + ".m3u8");
    EXPECT_TRUE(read(text));
    EXPECT_FALSE(read(text + variant(hd)));
}

TEST(hls_master, TitlesFromTheAddress) {
    struct Case {
        const char* address;
        std::optional<std::string> title;
    };
    // Only the last ending is removed, and a name made of nothing but the ending is kept whole.
    // Percent escapes are decoded first: %FF is not valid UTF-8 and %20 leaves only a blank, so
    // neither gives a title. An address ending in a slash has no name to use.
    for (const Case& c : std::vector<Case>{{"https://h.example/a/master.m3u8", "master"},
                                           {"https://h.example/a/.m3u8", ".m3u8"},
                                           {"https://h.example/a/b.c.m3u8", "b.c"},
                                           {"https://h.example/a/%E2%98%83%20x.m3u8", "\xe2\x98\x83 x"},
                                           {"https://h.example/a/%FF.m3u8", std::nullopt},
                                           {"https://h.example/a/%20.m3u8", std::nullopt},
                                           {"https://h.example/a/", std::nullopt}}) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(url_title(*engine::parse_whatwg_url(c.address)), c.title);
        // Having no title refuses the master too. The variant is given on h.example, because the
        // usual relative address would not test this and one on another host would be refused for
        // its origin.
        EXPECT_EQ(read("#EXTM3U\n" + variant(hd, "https://h.example/a/720.m3u8"), *engine::parse_whatwg_url(c.address))
                      .has_value(),
                  c.title.has_value());
    }
}

TEST(hls_master, OriginsFillInTheDefaultPorts) {
    const auto origin = [](const char* address) { return url_origin(*engine::parse_whatwg_url(address)); };
    // The URL parser leaves out a port that is the default of its scheme, so the origin has to put
    // it back. An address with :443 written out then equals one without it.
    EXPECT_EQ(origin("https://h.example/x").port, 443);
    EXPECT_EQ(origin("http://h.example/x").port, 80);
    EXPECT_EQ(origin("http://h.example:8080/x").port, 8080);
    EXPECT_EQ(origin("https://h.example:443/x"), origin("https://h.example/y"));
    EXPECT_NE(origin("http://h.example/x"), origin("https://h.example/x"));
    // A scheme without a default port, in an address without a host, leaves both parts unset
    // instead of making up a value.
    EXPECT_FALSE(origin("foo:bar").port);
    EXPECT_FALSE(origin("foo:bar").host);
}

TEST(hls_media, TheListMustBeFinishedUnprotectedAndASecondLong) {
    // The end tag is a parameter of its own so that the last check can leave it out while the rest
    // of the list stays well formed.
    const auto media = [](const std::string& body, const std::string& end = "#EXT-X-ENDLIST\n") {
        return hls_media_duration("#EXTM3U\n#EXT-X-TARGETDURATION:4\n" + body + end);
    };
    const std::string segments = "#EXTINF:4.0,\na.ts\n#EXTINF:4.0,one\nb.ts\n#EXTINF:2.5\nc.ts\n";
    // The segments add up to 10.5 and the result is cut to whole seconds. The cut comes after
    // adding: 0.6 and 0.5 make 1.1 and so 1.0, though each alone would be cut to 0.
    EXPECT_EQ(media(segments), 10.0);
    EXPECT_EQ(media("#EXTINF:0.6,\na.ts\n#EXTINF:0.5,\nb.ts\n"), 1.0);
    // Plain AES-128 without a KEYFORMAT does not count as protection, and neither does a key tag
    // with METHOD=NONE.
    EXPECT_EQ(media("#EXT-X-KEY:METHOD=AES-128,URI=\"k.bin\",IV=0x1\n" + segments), 10.0);
    EXPECT_EQ(media("#EXT-X-KEY:METHOD=NONE\n" + segments), 10.0);
    // The first list lasts 0.9 seconds, which rounding would have let through as 1. One unreadable
    // or negative segment length refuses the list even with good segments behind it, because the
    // sum would be wrong. A stream tag marks the text as a master, and an empty body has no length
    // at all.
    for (const std::string& refused : std::vector<std::string>{
             "#EXTINF:0.4,\na.ts\n#EXTINF:0.5,\nb.ts\n",
             "#EXTINF:-1,\na.ts\n" + segments,
             "#EXTINF:,\na.ts\n" + segments,
             "#EXTINF:1_0,\na.ts\n",
             "#EXTINF:inf,\na.ts\n",
             "#EXT-X-KEY:METHOD=SAMPLE-AES,URI=\"k\"\n" + segments,
             "#EXT-X-KEY:METHOD=AES-128,URI=\"k\",KEYFORMAT=\"com.apple.streamingkeydelivery\"\n" + segments,
             "#EXT-X-STREAM-INF:BANDWIDTH=1\n" + segments,
             "",
         }) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(media(refused));
    }
    // Without the end tag more segments may still follow, so the sum is not the final length.
    EXPECT_FALSE(media(segments, ""));
}

}  // namespace
}  // namespace harvel::tools::hls

// The Vimeo playlist converter on hand-made documents: the info document it
// writes, and every document it must turn down whole.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "i18n/base64.h"
#include "testing/temp_folder.h"
#include "tools/vimeo/vimeo_playlist.h"

namespace harvel::tools::vimeo {
namespace {

using nlohmann::json;

// Checks the playlist converter and the address test on JSON edited in memory, with nothing
// fetched. A test takes a fresh document(), changes some fields and passes it to convert(), which
// turns it back into text and hands it to vimeo_playlist_info() with the address from playlist().
// An accepted document is then read field by field; a refused one must give no value at all. The
// byte strings below are the smallest init segment these tests build on, and init must stay after
// ftyp_box because it is computed from it when the program starts.
const std::string ftyp_box = std::string("\0\0\0\x10" "ftypisom\0\0\0\0", 16);
// The explicit lengths keep the zero bytes, since a string made from the bare literal would end at
// the first one. The first four bytes of a box are its size: 0x10 for the 16 bytes of ftyp, 0x08
// for an empty moov. The ftyp literal is split after \x10 because the f that follows would be read
// as one more hex digit. The 24 bytes encode to 32 characters with no padding.
const std::string init = i18n::encode_base64(ftyp_box + std::string("\0\0\0\x08moov", 8));

json stream(const std::string& id, const std::string& mime, const std::string& codecs) {
    return {{"id", id},       {"format", "dash"}, {"mime_type", mime},     {"codecs", codecs},
            {"duration", 4},  {"bitrate", 2500000}, {"height", 720},      {"width", 1280},
            {"framerate", 30}, {"init_segment", init}, {"base_url", id + "/"},
            {"segments", json::array({{{"url", "seg-1.m4s"}, {"start", 0}, {"end", 2}},
                                      {{"url", "seg-2.m4s"}, {"start", 2}, {"end", 4}}})}};
}

// One audio and one video stream, and a WebM one that is passed over.
json document() {
    // Read and parsed anew on each call, so an edit made by one case can't reach the next.
    return json::parse(testing::read_file(std::string(HARVEL_TEST_DATA) + "/vimeo/playlist.json"));
}

const engine::WhatwgUrl& playlist() {
    // Static because a reference is returned. The https scheme, default port and host here are
    // what the refused segment addresses further down differ from.
    static const auto url = *engine::parse_whatwg_url("https://skyfire.vimeocdn.com/1/2/sep/video/playlist.json");
    return url;
}

// Empty when the document is turned down. The text goes through the converter's own parsing, so
// input that isn't JSON has to be passed to vimeo_playlist_info() directly.
std::optional<json> convert(const json& doc) { return vimeo_playlist_info(doc.dump(), playlist()); }

TEST(vimeo_playlist, ConvertsAPlaylistIntoAnInfoDocument) {
    const auto info = convert(document());
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)["id"], "123");
    EXPECT_EQ((*info)["title"], "Vimeo 123");
    EXPECT_EQ((*info)["extractor"], "vimeo_json");
    EXPECT_EQ((*info)["webpage_url"], playlist().href());
    EXPECT_EQ((*info)["duration"], 4.0);
    const json& formats = (*info)["formats"];
    // Must stop the test on a mismatch, because indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(formats.size(), 2u);
    const json& audio = formats[0];
    EXPECT_EQ(audio["format_id"], "a1");
    EXPECT_EQ(audio["ext"], "m4a");
    EXPECT_EQ(audio["vcodec"], "none");
    EXPECT_EQ(audio["acodec"], "mp4a.40.2");
    EXPECT_EQ(audio["quality"], 1);
    EXPECT_EQ(audio["protocol"], "http_dash_segments");
    EXPECT_EQ(audio["url"], playlist().href());
    const json& video = formats[1];
    EXPECT_EQ(video["ext"], "mp4");
    EXPECT_EQ(video["vcodec"], "avc1.64001F");
    EXPECT_EQ(video["acodec"], "none");
    EXPECT_EQ(video["quality"], 0);
    // yt-dlp counts tbr in kilobits per second, so a bitrate of 2500000 reads 2500.0.
    EXPECT_EQ(video["tbr"], 2500.0);
    EXPECT_EQ(video["height"], 720);
    EXPECT_EQ(video["fps"], 30);
    const json& fragments = video["fragments"];
    // The init segment comes first and the media segments follow, so fragments[1] is segment 0 and
    // fragments[2] is segment 1.
    ASSERT_EQ(fragments.size(), 3u);
    // Comparing the whole object also shows that the init fragment carries no duration or other
    // key.
    EXPECT_EQ(fragments[0], json({{"url", "data:application/octet-stream;base64," + init}}));
    EXPECT_EQ(fragments[1]["url"], "https://skyfire.vimeocdn.com/1/2/sep/v1/seg-1.m4s");
    EXPECT_EQ(fragments[2]["duration"], 2.0);
}

TEST(vimeo_playlist, CopiesWhatItIsGiven) {
    json doc = document();
    doc["video"][0]["height"] = "720";
    doc["video"][0].erase("bitrate");
    // The duration is end minus start with no check of their order: 2 - 4 gives the -2.0 expected
    // below.
    doc["video"][0]["segments"][0]["start"] = 4;
    doc["video"][0]["segments"][0]["end"] = 2;
    doc["audio"][0]["codecs"] = "opus";
    // The WebM stream is skipped without spoiling the rest, so there are still two formats. The
    // opus sound gets quality 0 where mp4a.40.2 got 1.
    doc["audio"] = json::array({doc["audio"][0], stream("w", "video/webm", "vp9")});
    const auto info = convert(doc);
    ASSERT_TRUE(info);
    ASSERT_EQ((*info)["formats"].size(), 2u);
    const json& video = (*info)["formats"][1];
    EXPECT_EQ(video["height"], "720");
    EXPECT_TRUE(video["tbr"].is_null());
    EXPECT_EQ(video["fragments"][1]["duration"], -2.0);
    EXPECT_EQ((*info)["formats"][0]["quality"], 0);
    // An empty audio list is accepted, while a missing audio key is refused in the next test.
    json no_audio = document();
    no_audio["audio"] = json::array();
    EXPECT_TRUE(convert(no_audio));
}

TEST(vimeo_playlist, TurnsDownAnyDocumentItCannotTakeWhole) {
    // 786,432 bytes are 262,144 groups of three, which encode to exactly 1,048,576 characters
    // without padding. That length is still taken; the case below adds four characters to it.
    const std::string big_init = i18n::encode_base64(ftyp_box + std::string(786'432 - ftyp_box.size(), 'a'));
    ASSERT_EQ(big_init.size(), 1'048'576u);
    json at_limit = document();
    at_limit["video"][0]["init_segment"] = big_init;
    EXPECT_TRUE(convert(at_limit));

    using Change = std::function<void(json&)>;
    // The addresses are absolute, so they stand on their own instead of being joined to the base.
    // Each differs from the playlist's origin in one part: scheme, port, host or user name.
    const auto segment_url = [](const char* url) {
        return Change([url](json& d) { d["video"][0]["segments"][0]["url"] = url; });
    };
    // Each change spoils one thing in a document that otherwise converts, so a case that fails
    // here points at a single rule.
    const std::vector<std::pair<const char*, Change>> cases{
        {"no audio", [](json& d) { d.erase("audio"); }},
        {"only skipped streams", [](json& d) {
             d["audio"] = json::array();
             d["video"][0]["mime_type"] = "video/webm";
         }},
        {"drm on top", [](json& d) { d["drm"] = true; }},
        {"drm as a number", [](json& d) { d["drm"] = 1; }},
        {"drm on a skipped stream", [](json& d) {
             // The stream would be passed over for its type, yet its drm mark still refuses the
             // whole document.
             d["video"].push_back(stream("w", "video/webm", "vp9"));
             d["video"][1]["drm"] = true;
         }},
        {"no clip id", [](json& d) { d["clip_id"] = ""; }},
        {"no base", [](json& d) { d.erase("base_url"); }},
        {"not dash", [](json& d) { d["video"][0]["format"] = "hls"; }},
        {"no codecs", [](json& d) { d["video"][0].erase("codecs"); }},
        {"no id", [](json& d) { d["video"][0]["id"] = 5; }},
        {"zero duration", [](json& d) { d["video"][0]["duration"] = 0; }},
        {"pssh inside another box", [](json& d) {
             // The length 16 cuts the literal to the size its header states. The letters pssh then
             // start at byte 10, where no box begins, and must be noticed all the same.
             d["video"][0]["init_segment"] = i18n::encode_base64(ftyp_box + std::string("\0\0\0\x10moovxxpsshxxxx", 16));
         }},
        {"encv", [](json& d) { d["video"][0]["init_segment"] = i18n::encode_base64(ftyp_box + "encv"); }},
        {"no ftyp", [](json& d) { d["video"][0]["init_segment"] = i18n::encode_base64("\0\0\0\x10moovmoov"); }},
        {"bad base64", [](json& d) { d["video"][0]["init_segment"] = "AAA*"; }},
        {"trailing bits", [](json& d) { d["video"][0]["init_segment"] = init.substr(0, init.size() - 2) + "B="; }},
        {"an init segment too long", [big_init](json& d) { d["video"][0]["init_segment"] = big_init + "===="; }},
        {"101 streams", [](json& d) {
             // The copies are valid streams, so their number is the only thing left to refuse.
             for (int i = 0; i < 100; ++i) d["video"].push_back(d["video"][0]);
         }},
        {"no segments", [](json& d) { d["video"][0]["segments"] = json::array(); }},
        {"10001 segments", [](json& d) {
             json many = json::array();
             for (int i = 0; i < 10'001; ++i) many.push_back({{"url", "s.m4s"}, {"start", 0}, {"end", 1}});
             d["video"][0]["segments"] = many;
         }},
        {"no end", [](json& d) { d["video"][0]["segments"][0].erase("end"); }},
        {"http segment", segment_url("http://skyfire.vimeocdn.com/x.m4s")},
        {"another port", segment_url("https://skyfire.vimeocdn.com:8443/x.m4s")},
        {"another host", segment_url("https://other.vimeocdn.com/x.m4s")},
        {"a user name", segment_url("https://me@skyfire.vimeocdn.com/x.m4s")},
        {"not JSON", nullptr},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        // The empty function marks the one case that can't be written as an edit of parsed JSON:
        // text that breaks off in the middle.
        if (!change) {
            EXPECT_FALSE(vimeo_playlist_info("{\"clip_id\":", playlist()));
            continue;
        }
        json doc = document();
        change(doc);
        EXPECT_FALSE(convert(doc));
    }
}

TEST(vimeo_playlist, AddressesOfPlaylistDocuments) {
    // The host matches in any letter case and with any subdomain, but only at a dot, so
    // notvimeocdn.com fails. The file name is matched exactly, and a query or fragment doesn't
    // count.
    for (const auto& [address, taken] : std::vector<std::pair<const char*, bool>>{
             {"https://vimeocdn.com/x/playlist.json", true},
             {"https://a.b.skyfire.VIMEOCDN.com/x/master.json?query=1#f", true},
             {"http://skyfire.vimeocdn.com/x/playlist.json", false},
             {"https://notvimeocdn.com/x/playlist.json", false},
             {"https://vimeocdn.com.evil.example/x/playlist.json", false},
             {"https://skyfire.vimeocdn.com/x/playlist.json/", false},
             {"https://skyfire.vimeocdn.com/x/playlist.JSON", false},
             {"https://skyfire.vimeocdn.com/x/other.json", false},
             {"not an address", false},
         }) {
        SCOPED_TRACE(address);
        EXPECT_EQ(is_vimeo_playlist_url(address), taken);
    }
    // The second argument names one more host to accept, which lets the round trip test use a
    // loopback server.
    EXPECT_TRUE(is_vimeo_playlist_url("https://127.0.0.1:8443/v/playlist.json", "127.0.0.1"));
}

}  // namespace
}  // namespace harvel::tools::vimeo

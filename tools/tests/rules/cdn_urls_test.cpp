// The server check's reading of an info JSON: one media address per CDN
// host, the sibling servers, and the formats it prunes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/video/cdn_urls.h"

namespace harvel::tools {
namespace {

using nlohmann::json;

// Tests how media addresses are gathered from an info JSON into a map by host, how sibling host
// names are built from an "mn" list, and how formats are removed from an array. This helper
// flattens the map into "host address" lines so that a whole result can be compared at once. The
// collecting function walks arrays, objects and bare strings alike and adds to the map it is
// given, so each case starts with an empty one.
std::vector<std::string> hosts_and_addresses(const CdnUrls& urls) {
    std::vector<std::string> out;
    for (const auto& [host, url] : urls) out.push_back(host + " " + url.text());
    return out;
}

// Shaped like yt-dlp's answer for one video: formats with their own
// addresses, fragments, thumbnails and a manifest beside them.
const json info = json::parse(R"({
  "id": "aqz-KE-bpKQ",
  "title": "Clip",
  "formats": [
    {"format_id": "sb0", "protocol": "mhtml",
     "fragments": [{"url": "https://i.ytimg.com/sb/aqz/storyboard3_L0/default.jpg?sqp=x"}]},
    {"format_id": "233", "protocol": "m3u8_native",
     "url": "https://manifest.googlevideo.com/api/manifest/hls_playlist/expire/1?mn=sn-x"},
    {"format_id": "140", "protocol": "https",
     "url": "https://rr3---sn-4g5lzner.googlevideo.com/videoplayback?expire=1&id=o-A&mn=sn-4g5lzner%2Csn-4g5e6nsz&mm=31%2C26"},
    {"format_id": "137", "protocol": "https",
     "url": "https://rr3---sn-4g5lzner.googlevideo.com/videoplayback?expire=1&id=o-B&mn=sn-4g5lzner"},
    {"format_id": "18", "protocol": "https",
     "url": "https://RR5---SN-ABC.googlevideo.com/videoplayback?id=o-C&%6Dn=sn-abc"}
  ],
  "thumbnails": [{"url": "https://i.ytimg.com/vi/aqz/hqdefault.jpg"}],
  "requested_formats": null,
  "duration": 634
})");

TEST(CdnAddresses, OnePerHostFromARealShapedInfo) {
    CdnUrls urls;
    collect_cdn_urls(info, urls);
    // The formats 140 and 137 share a host and the first one met stays. Format 18's host comes out
    // in lower case while its query keeps the escaped "%6Dn". The ytimg pictures are left out, and
    // the manifest counts because its query has an "mn" too.
    EXPECT_EQ(hosts_and_addresses(urls),
              (std::vector<std::string>{
                  "manifest.googlevideo.com "
                  "https://manifest.googlevideo.com/api/manifest/hls_playlist/expire/1?mn=sn-x",
                  "rr3---sn-4g5lzner.googlevideo.com "
                  "https://rr3---sn-4g5lzner.googlevideo.com/videoplayback?expire=1&id=o-A&mn=sn-4g5lzner%2Csn-4g5e6nsz&"
                  "mm=31%2C26",
                  "rr5---sn-abc.googlevideo.com https://rr5---sn-abc.googlevideo.com/videoplayback?id=o-C&%6Dn=sn-abc"}));
}

TEST(CdnAddresses, WhichAddressesQualify) {
    struct Case {
        const char* address;
        bool qualifies;
    };
    // The host must be a subdomain of googlevideo.com, at any depth, and the query must have a
    // parameter named exactly "mn". The name is compared after decoding, so "%6Dn" counts, but
    // "Mn" and "mnx" don't. Its value may be empty or absent, and text after "#" is no query.
    const std::vector<Case> cases{
        {"https://googlevideo.com/videoplayback?mn=a", false},
        {"https://a.b.googlevideo.com/videoplayback?mn=a", true},
        {"https://r1.googlevideo.com.example/videoplayback?mn=a", false},
        {"https://r1.googlevideo.com/videoplayback#mn=a", false},
        {"https://r1.googlevideo.com/videoplayback?Mn=a", false},
        {"https://r1.googlevideo.com/videoplayback?mnx=a", false},
        {"https://r1.googlevideo.com/videoplayback?%6Dn=a", true},
        {"https://r1.googlevideo.com/videoplayback?mn=", true},
        {"https://r1.googlevideo.com/videoplayback?mn", true},
        {"https://r1.googlevideo.com/videoplayback", false},
        {"not an address mn=a", false},
    };
    for (const auto& c : cases) {
        CdnUrls urls;
        // A bare JSON string is walked like any other value, so the table needs no object around
        // each address.
        collect_cdn_urls(json(c.address), urls);
        EXPECT_EQ(urls.size(), c.qualifies ? 1U : 0U) << c.address;
    }
}

TEST(CdnAddresses, FirstMetWinsByArrayOrderAndMemberName) {
    CdnUrls by_order;
    collect_cdn_urls(json::array({"https://r1.googlevideo.com/a?mn=1", "https://r1.googlevideo.com/b?mn=2"}),
                     by_order);
    EXPECT_EQ(by_order.at("r1.googlevideo.com").text(), "https://r1.googlevideo.com/a?mn=1");

    // Written "z" first, walked "a" first.
    CdnUrls by_name;
    // The default object of nlohmann::json keeps its members sorted by name, so the order in the
    // text is lost on parsing. The winner under "a" also lies one level deeper, so depth doesn't
    // matter.
    collect_cdn_urls(json::parse(R"({"z": "https://r1.googlevideo.com/z?mn=1", "a": {"u": "https://r1.googlevideo.com/a?mn=2"}})"),
                     by_name);
    EXPECT_EQ(by_name.at("r1.googlevideo.com").text(), "https://r1.googlevideo.com/a?mn=2");
}

TEST(CdnAddresses, SiblingHostsTable) {
    struct Case {
        const char* mn;
        std::vector<std::string> hosts;
    };
    // The list is split at commas, with blanks cut from each name, Unicode ones too, and empty
    // names dropped. The server's own name is left out only in its exact case, so "SN-A" stays,
    // and a name listed twice gives two hosts.
    const std::vector<Case> cases{
        {"sn-a", {}},
        {" , ,,\t", {}},
        {"", {}},
        {" sn-b ,, sn-c ", {"rr3---sn-b.googlevideo.com", "rr3---sn-c.googlevideo.com"}},
        {"sn-a,sn-b,sn-b", {"rr3---sn-b.googlevideo.com", "rr3---sn-b.googlevideo.com"}},
        {"SN-A", {"rr3---SN-A.googlevideo.com"}},
        {"\u00a0sn-d\u2003", {"rr3---sn-d.googlevideo.com"}},
    };
    for (const auto& c : cases) EXPECT_EQ(cdn_host_variants("rr3", "sn-a", "googlevideo.com", c.mn), c.hosts) << c.mn;
}

std::vector<std::string> ids(const json& formats) {
    std::vector<std::string> out;
    // Entries that aren't objects are shown as their JSON text, so the bare 7 becomes "7" and can
    // be checked like the rest.
    for (const auto& f : formats) out.push_back(f.is_object() ? f.value("format_id", "?") : f.dump());
    return out;
}

TEST(CdnAddresses, PruningFormats) {
    // Only the exact strings "m3u8" and "m3u8_native" are dropped, here "a" and "c". A protocol
    // that is a number, missing or in capitals stays, as does an entry that is no object.
    json formats = json::parse(R"([
      {"format_id": "a", "protocol": "m3u8_native"}, {"format_id": "b", "protocol": "https"},
      {"format_id": "c", "protocol": "m3u8"}, {"format_id": "d", "protocol": 3}, {"format_id": "e"}, 7,
      {"format_id": "f", "protocol": "M3U8"}])");
    drop_hls_formats(formats);
    EXPECT_EQ(ids(formats), (std::vector<std::string>{"b", "d", "e", "7", "f"}));

    drop_formats_at(formats, {});
    EXPECT_EQ(formats.size(), 5U);
    // Positions refer to the array as it was before the call: of b, d, e, 7, f, positions 0 and 3
    // are "b" and 7. Were "b" removed first and position 3 counted anew, "f" would go instead.
    // Positions past the end are ignored.
    drop_formats_at(formats, {0, 3, 5, 99});
    EXPECT_EQ(ids(formats), (std::vector<std::string>{"d", "e", "f"}));
}

}  // namespace
}  // namespace harvel::tools

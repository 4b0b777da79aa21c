// The declared-video scan on small pages: where JSON-LD hides its
// VideoObject, which member names the address and the title, which
// candidate the page marks as its own, the open-graph and player-card
// tags, and the bounds on a large page.

#include <gtest/gtest.h>

#include "engine/web/page_media.h"

namespace harvel::engine::web {
namespace {

constexpr std::string_view page_address = "https://site.test/watch/1";

std::string ld(std::string_view json) {
    return "<script type=\"application/ld+json\">" + std::string(json) + "</script>";
}

std::string page_of(const std::string& head) { return "<html><head>" + head + "</head><body>x</body></html>"; }

TEST(PageMedia, JsonLdVideoObjects) {
    struct Case {
        const char* name;
        std::string head;
        std::vector<MediaCandidate> found;
    };
    const std::vector<Case> cases{
        {"plain", ld(R"({"@type":"VideoObject","contentUrl":"/v.mp4","name":"Clip"})"),
         {{"https://site.test/v.mp4", "Clip", false}}},
        {"under mainEntity",
         ld(R"({"@type":"WebPage","mainEntity":{"@type":"VideoObject","embedUrl":"https://p.test/e/1"}})"),
         {{"https://p.test/e/1", std::nullopt, true}}},
        {"in @graph", ld(R"({"@graph":[{"@type":"Person"},{"@type":["Thing","VideoObject"],"contentUrl":"a.mp4"}]})"),
         {{"https://site.test/watch/a.mp4", std::nullopt, false}}},
        {"prefixed type", ld(R"({"@type":"schema:VideoObject","contentUrl":"https://c.test/x.mp4"})"),
         {{"https://c.test/x.mp4", std::nullopt, false}}},
        {"contentUrl before embedUrl, name before headline",
         ld(R"({"@type":"VideoObject","embedUrl":"https://e.test/","contentUrl":"https://c.test/","headline":"H","name":"N"})"),
         {{"https://c.test/", "N", false}}},
        {"headline when there is no name", ld(R"({"@type":"VideoObject","contentUrl":"https://c.test/","headline":"H"})"),
         {{"https://c.test/", "H", false}}},
        {"marked by its page address",
         ld(R"([{"@type":"VideoObject","contentUrl":"https://c.test/1","mainEntityOfPage":"https://site.test/watch/1/#top"},
               {"@type":"VideoObject","contentUrl":"https://c.test/2","url":"https://other.test/"}])"),
         {{"https://c.test/1", std::nullopt, true}, {"https://c.test/2", std::nullopt, false}}},
        {"no address, another scheme, broken JSON",
         ld(R"({"@type":"VideoObject","name":"none"})") + ld(R"({"@type":"VideoObject","contentUrl":"ftp://f.test/v"})") +
             ld(R"({"@type":"VideoObject",)"),
         {}},
        {"another script type", "<script type=\"text/json\">{\"@type\":\"VideoObject\",\"contentUrl\":\"/v\"}</script>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scan_page_media(page_of(c.head), page_address).json_ld, c.found);
    }
}

TEST(PageMedia, MetaTagsForOpenGraphAndThePlayerCard) {
    const auto media = scan_page_media(
        page_of(R"(<meta property="og:title" content="OG title">
                   <meta property="og:video" content="https://f.test/old.swf">
                   <meta property="og:video:type" content="application/x-shockwave-flash">
                   <meta property="og:video:url" content="http://v.test/a.mp4">
                   <meta property="og:video:secure_url" content="https://v.test/a.mp4">
                   <meta property="og:video:type" content="video/mp4">
                   <meta name="twitter:player" content="/player/1">
                   <meta name="twitter:title" content="Card">)"),
        page_address);
    EXPECT_TRUE(media.json_ld.empty());
    EXPECT_EQ(media.open_graph, (std::vector<MediaCandidate>{{"https://v.test/a.mp4", "OG title", false}}));
    EXPECT_EQ(media.player, (std::vector<MediaCandidate>{{"https://site.test/player/1", "Card", false}}));
}

TEST(PageMedia, PickTakesTheFirstListAndOnlyAClearChoice) {
    const MediaCandidate a{"https://a.test/", std::nullopt, false};
    const MediaCandidate b{"https://b.test/", std::nullopt, false};
    const MediaCandidate marked{"https://m.test/", std::nullopt, true};
    struct Case {
        const char* name;
        PageMedia media;
        std::optional<MediaCandidate> picked;
    };
    for (const Case& c : std::vector<Case>{
             {"nothing", {}, std::nullopt},
             {"one", {{a}, {b}, {}}, a},
             {"two with one marked", {{a, marked}, {b}, {}}, marked},
             {"two unmarked", {{a, b}, {b}, {}}, std::nullopt},
             {"two marked", {{marked, marked}, {}, {}}, std::nullopt},
             {"the player card last", {{}, {}, {b}}, b},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pick_declared_candidate(c.media), c.picked);
    }
}

TEST(PageMedia, OnlyTheStartOfALargePageIsScannedAndCandidatesAreBounded) {
    const std::string video = ld(R"({"@type":"VideoObject","contentUrl":"https://late.test/v"})");
    std::string large = "<html><body>" + std::string(max_scanned_page, ' ') + video + "</body></html>";
    EXPECT_TRUE(scan_page_media(large, page_address).json_ld.empty());

    std::string many = "[";
    for (int i = 0; i < 1500; ++i) many += std::string(i ? "," : "") + R"({"@type":"VideoObject","contentUrl":"/v"})";
    many += "]";
    EXPECT_EQ(scan_page_media(page_of(ld(many)), page_address).json_ld.size(), max_media_candidates);
}

}  // namespace
}  // namespace harvel::engine::web

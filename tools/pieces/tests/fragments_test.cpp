// yt-dlp's fragment lists: which lists give pieces, and which one bad
// fragment refuses.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/pieces/fragments.h"

namespace harvel::tools::pieces {
namespace {

// The url is compared as text after it has been made absolute. An empty range means the whole
// resource is asked for, which is not the same as a range of length 0.
struct Expected {
    std::string url;
    std::optional<ByteRange> range;
};

// An empty pieces means the reader must refuse the format as a whole. No case expects an empty
// vector, because a list with no fragments is itself refused.
struct Case {
    const char* name;
    std::string format;
    std::optional<std::vector<Expected>> pieces;
};

TEST(FragmentLists, PiecesOrRefusal) {
    const std::string base = R"("fragment_base_url": "https://cdn.test/dash/",)";
    // ByteRange holds a start and a length, so the two notations need different sums. byte_range
    // 100 to 200 leaves its end out and gives 200 - 100 = 100 bytes; range "100-199" includes its
    // end and gives 199 - 100 + 1 = 100. For the same reason 9 to 9 has length 0 but " 5 - +5" has
    // length 1.
    const std::vector<Case> cases{
        {"url over path", "{" + base + R"("fragments": [{"url": "https://other.test/a.m4s", "path": "b.m4s"}]})",
         std::vector<Expected>{{"https://other.test/a.m4s", std::nullopt}}},
        {"path against the base", "{" + base + R"("fragments": [{"path": "seg/1.m4s?x=1"}, {"path": "/2.m4s"}]})",
         std::vector<Expected>{{"https://cdn.test/dash/seg/1.m4s?x=1", std::nullopt},
                               {"https://cdn.test/2.m4s", std::nullopt}}},
        {"path without a base", R"({"fragments": [{"path": "b.m4s"}]})", std::nullopt},
        {"path with a base that does not parse",
         R"({"fragment_base_url": "not a url", "fragments": [{"path": "b.m4s"}]})", std::nullopt},
        {"byte_range end exclusive",
         "{" + base + R"("fragments": [{"path": "a", "byte_range": {"start": 100, "end": 200}}]})",
         std::vector<Expected>{{"https://cdn.test/dash/a", ByteRange{100, 100}}}},
        {"range both ends inclusive", "{" + base + R"("fragments": [{"path": "a", "range": "100-199"}]})",
         std::vector<Expected>{{"https://cdn.test/dash/a", ByteRange{100, 100}}}},
        {"start equals end", "{" + base + R"("fragments": [{"path": "a", "byte_range": {"start": 9, "end": 9}}]})",
         std::vector<Expected>{{"https://cdn.test/dash/a", ByteRange{9, 0}}}},
        {"range 5-5", "{" + base + R"("fragments": [{"path": "a", "range": " 5 - +5"}]})",
         std::vector<Expected>{{"https://cdn.test/dash/a", ByteRange{5, 1}}}},
        {"byte_range wins over range",
         "{" + base + R"("fragments": [{"path": "a", "byte_range": {"start": 1, "end": 3}, "range": "x"}]})",
         std::vector<Expected>{{"https://cdn.test/dash/a", ByteRange{1, 2}}}},
        {"range that is not text is ignored", "{" + base + R"("fragments": [{"path": "a", "range": 5}]})",
         std::vector<Expected>{{"https://cdn.test/dash/a", std::nullopt}}},
        {"one bad fragment refuses the list",
         "{" + base + R"("fragments": [{"path": "a"}, {"path": "b", "range": "9-3"}, {"path": "c"}]})",
         std::nullopt},
        {"range without hyphen", "{" + base + R"("fragments": [{"path": "a", "range": "100"}]})", std::nullopt},
        {"negative start", "{" + base + R"("fragments": [{"path": "a", "byte_range": {"start": -1, "end": 3}}]})",
         std::nullopt},
        {"end missing", "{" + base + R"("fragments": [{"path": "a", "byte_range": {"start": 1}}]})", std::nullopt},
        {"url that does not parse", R"({"fragments": [{"url": "a.m4s"}]})", std::nullopt},
        {"empty list", R"({"fragments": []})", std::nullopt},
        {"fragments not a list", R"({"fragments": {"url": "https://a.test/"}})", std::nullopt},
        {"no fragments", R"({"url": "https://a.test/v.mp4"})", std::nullopt},
        {"not an object", R"([1, 2])", std::nullopt},
        {"not JSON", R"({"fragments": [)", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto pieces = read_format_fragments(c.format);
        // Presence is compared first and ends the test on a mismatch, so the code below
        // dereferences both sides only when both hold a list. The size check does the same for the
        // indexing in the loop.
        ASSERT_EQ(pieces.has_value(), c.pieces.has_value()) << c.name;
        if (!pieces) continue;
        ASSERT_EQ(pieces->size(), c.pieces->size()) << c.name;
        for (std::size_t i = 0; i < pieces->size(); ++i) {
            EXPECT_EQ((*pieces)[i].url.text(), (*c.pieces)[i].url) << c.name;
            EXPECT_EQ((*pieces)[i].range, (*c.pieces)[i].range) << c.name;
            // Pieces from a fragment list carry no decryption key, unlike those from a media
            // playlist with a key tag.
            EXPECT_FALSE((*pieces)[i].key.has_value()) << c.name;
        }
    }
}

}  // namespace
}  // namespace harvel::tools::pieces

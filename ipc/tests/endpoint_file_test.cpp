// ipc.json and the token it carries.

#include <gtest/gtest.h>

#include "ipc/endpoint.h"
#include "ipc/token.h"

namespace harvel::ipc {
namespace {

// Checks the random token and the small JSON text that carries it together with a port and a pid.
// Tokens are tested for form, freshness and comparison as a whole; the JSON is written in one
// fixed order but read in any order.
TEST(Token, IsFreshLowercaseHexOfFixedLength) {
    const std::string first = new_token();
    EXPECT_EQ(first.size(), token_length);
    EXPECT_TRUE(is_lower_hex(first));
    EXPECT_NE(new_token(), first);
    EXPECT_EQ(random_hex(2, 2), "");
    EXPECT_EQ(random_hex(3, 1), "");
    EXPECT_EQ(random_hex(5, 7).size(), 32u);
}

TEST(Token, MatchesOnlyTheWholeText) {
    const std::string token = new_token();
    std::string changed = token;
    // Picks a character that surely differs from the random one: 'a' becomes 'b', and anything
    // else becomes 'a'.
    changed[10] = changed[10] == 'a' ? 'b' : 'a';
    EXPECT_TRUE(texts_match_secretly(token, token));
    EXPECT_FALSE(texts_match_secretly(changed, token));
    EXPECT_FALSE(texts_match_secretly(token + "0", token));
    EXPECT_FALSE(texts_match_secretly(token.substr(1), token));
}

TEST(EndpointFile, IsWrittenCompactlyInItsOrder) {
    EXPECT_EQ(*endpoint_json(Endpoint{54321, "ab", 4294967295u}),
              R"({"port":54321,"token":"ab","pid":4294967295})");
}

TEST(EndpointFile, NeedsEveryMemberOnceInRange) {
    struct Case {
        std::string text;
        bool reads;
    };
    // An unknown member is ignored, but a missing or repeated one refuses the text. Both numbers
    // fail one past their range: 65536 doesn't fit in 16 bits, nor 4294967296 in 32.
    const Case cases[] = {
        {R"({"pid":7,"token":"t","port":80})", true},
        {R"({"port":80,"token":"t","pid":7,"version":2})", true},
        {R"({"port":80,"token":"t"})", false},
        {R"({"port":80,"port":80,"token":"t","pid":7})", false},
        {R"({"port":65536,"token":"t","pid":7})", false},
        {R"({"port":80,"token":"t","pid":4294967296})", false},
        {R"({"port":80,"token":null,"pid":7})", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_endpoint(c.text).has_value(), c.reads) << c.text;
    }
    EXPECT_EQ(*read_endpoint(R"({"pid":7,"token":"t","port":80})"), (Endpoint{80, "t", 7}));
}

}  // namespace
}  // namespace harvel::ipc

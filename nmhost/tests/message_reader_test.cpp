// The browser's message read strictly: every kind in object and array
// form, and the reader's exact texts and places for what it refuses.

#include <gtest/gtest.h>

#include "nmhost/message.h"

namespace harvel::nmhost {
namespace {

// Each body here must be refused, and the error is compared as whole text, so wording, line and
// column are all fixed. Columns count from 1 and mostly point at the last character read: in
// {"url":"a","url":"b"} the second key closes at column 16, so the duplicate is refused before its
// value is looked at.
TEST(MessageReader, RefusesWithTheReadersTextAndPlace) {
    struct Case {
        std::string body;
        std::string text;
    };
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {R"({"url":"a","url":"b"})", "duplicate field `url` at line 1 column 16"},
        {R"({"referrer":null,"referrer":"x"})", "duplicate field `referrer` at line 1 column 27"},
        {R"({"hello":null})", "invalid type: null, expected a boolean at line 1 column 13"},
        {R"({"url":null})", "invalid type: null, expected a string at line 1 column 11"},
        {R"({"size":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 10"},
        {R"({"size":1.5})", "invalid type: floating point `1.5`, expected u64 at line 1 column 11"},
        {R"({"size":"1"})", "invalid type: string \"1\", expected u64 at line 1 column 11"},
        {R"({"fetchedWith":null})", "invalid type: null, expected struct FetchedWith at line 1 column 19"},
        {R"({"links":null})", "invalid type: null, expected a sequence at line 1 column 13"},
        {R"({"links":[2]})", "invalid type: integer `2`, expected a string at line 1 column 11"},
        {R"({"cookieJar":[{"hostOnly":true,"host_only":false}]})",
         "duplicate field `host_only` at line 1 column 42"},
        {R"({"cookieJar":[{"expires":1,"expirationDate":2}]})",
         "duplicate field `expirationDate` at line 1 column 43"},
        {R"({"cookieJar":null})", "invalid type: null, expected a sequence at line 1 column 17"},
        {R"({"linksPart":{"index":1.0}})", "invalid type: floating point `1.0`, expected u32 at line 1 column 25"},
        {R"({"linksPart":{"index":4294967296}})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 32"},
        {R"({"videoPick":{"choice":-1}})", "invalid value: integer `-1`, expected usize at line 1 column 25"},
        {R"({"videoPoll":"t"})", "invalid type: string \"t\", expected struct PollAsk at line 1 column 16"},
        {R"({"a":1}{"b":2})", "trailing characters at line 1 column 8"},
        {"5", "invalid type: integer `5`, expected struct Message at line 1 column 1"},
        {R"({"url":"a",})", "trailing comma at line 1 column 12"},
        {R"({"url" "a"})", "expected `:` at line 1 column 8"},
        {R"({"url":"a" "b"})", "expected `,` or `}` at line 1 column 12"},
        {R"({"links":["a" "b"]})", "expected `,` or `]` at line 1 column 15"},
        {R"({"hello":tru})", "expected ident at line 1 column 13"},
        {R"({"url":"a)", "EOF while parsing a string at line 1 column 9"},
        {R"({"url":"\q"})", "invalid escape at line 1 column 10"},
        {R"({1:2})", "key must be a string at line 1 column 2"},
        {R"({"a":1, 2:3})", "key must be a string at line 1 column 9"},
        {R"({"a": })", "expected value at line 1 column 7"},
        {R"({"x":1e999})", "number out of range at line 1 column 10"},
        {"{\"url\":\"a\nb\"}", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
        {"{\n\"url\":\"\\ud800\"}", "lone leading surrogate in hex escape at line 2 column 14"},
        {R"({"url":"\u12)", "unexpected end of hex escape at line 1 column 12"},
    };
    for (const Case& c : cases) {
        // The cases share the same assertion lines, so the trace is what tells which body failed.
        SCOPED_TRACE(c.body);
        auto read = parse_message(c.body);
        // Asserting here keeps the next line from calling error() on a result that holds a
        // message. It also ends the test, so later cases do not run.
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().text, c.text);
    }
}

TEST(MessageReader, ArrayFormStandsForTheMembersInOrder) {
    // The first position is rules and the second is hello. An array shorter than the member list
    // is accepted.
    auto greeting = parse_message("[false,true]");
    ASSERT_TRUE(greeting.has_value());
    EXPECT_TRUE(greeting->hello);
    EXPECT_FALSE(greeting->rules);

    // All 42 members by position; a 43rd value is where the text should
    // have ended.
    const std::string full =
        R"([false,false,null,"",null,null,null,[],null,[],null,false,null,null,null,null,null,false,null,null,)"
        R"(false,false,false,false,null,null,false,null,null,null,false,null,[],null,null,null,false,null,null,)"
        R"(null,null,{}])";
    auto all = parse_message(full);
    ASSERT_TRUE(all.has_value()) << all.error().text;
    // Dropping the closing bracket and adding ",1]" gives a 43rd value. The text then ends in
    // "1]", so the column of that 1 is the length less one, which is the place expected below.
    const std::string surplus = full.substr(0, full.size() - 1) + ",1]";
    auto too_long = parse_message(surplus);
    ASSERT_FALSE(too_long.has_value());
    EXPECT_EQ(too_long.error().text, "trailing characters at line 1 column " + std::to_string(surplus.size() - 1));
    // With the same comma but nothing after it, the complaint is about the comma itself and no
    // longer about surplus text.
    auto comma = parse_message(full.substr(0, full.size() - 1) + ",]");
    ASSERT_FALSE(comma.has_value());
    EXPECT_TRUE(comma.error().text.starts_with("trailing comma")) << comma.error().text;
}

TEST(MessageReader, ReadsNestedRecordsAndSkipsUnknownKeys) {
    // Keys match by exact case: "Hello" with a number is skipped as unknown, where "hello" with a
    // number would be refused for its type.
    auto read = parse_message(R"( {"hello":true,"Hello":5,"x":{"a":[1,{"b":[[[null]]]}]},"referrer":null,"size":0,)"
                              R"("cookieJar":[{"name":"theme","value":"dark","hostOnly":true,"expirationDate":12.5},)"
                              R"(["a","b","c",false,"/",true,null],{"expires":-1,"other":{"z":[]}}],)"
                              R"("linksPart":["b",0,3],"declined":null,"fetchedWith":{"referrer":"x"},)"
                              R"("videoPick":{"token":"t"},"videoPoll":{}} )");
    ASSERT_TRUE(read.has_value()) << read.error().text;
    EXPECT_TRUE(read->hello);
    EXPECT_FALSE(read->referrer.has_value());
    EXPECT_EQ(read->size, 0u);
    ASSERT_EQ(read->cookie_jar.size(), 3u);
    // expirationDate lands in the same last member that expires fills for the third cookie, and
    // members not given stay empty or false.
    EXPECT_EQ(read->cookie_jar[0], (ipc::BrowserCookie{"theme", "dark", "", true, "", false, 12.5}));
    EXPECT_EQ(read->cookie_jar[1], (ipc::BrowserCookie{"a", "b", "c", false, "/", true, std::nullopt}));
    EXPECT_EQ(read->cookie_jar[2].expires, -1.0);
    EXPECT_EQ(read->links_part, (ipc::LinksPart{"b", 0, 3}));
    EXPECT_FALSE(read->declined.has_value());
    // Inside fetchedWith the key "referrer" does not fill referer, although the top-level message
    // does have a referrer key.
    EXPECT_FALSE(read->fetched_with.referer.has_value());
    ASSERT_TRUE(read->video_pick.has_value());
    EXPECT_EQ(read->video_pick->choice, 0u);
    // An empty object still counts as an ask. Presence is what is kept, and the blank token is
    // left for answer_video_poll to turn down.
    ASSERT_TRUE(read->video_poll.has_value());
    EXPECT_EQ(read->video_poll->token, "");

    // Members of a newer extension, nested deeper than any record here.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // The deep value stands once directly under a key and once inside an object in an array.
    // Because hello comes after the first one, the skip must stop exactly at the matching bracket,
    // or hello would be lost.
    auto newer = parse_message("{\"later\":" + deep + ",\"hello\":true,\"x\":[{\"y\":" + deep + "}]}");
    ASSERT_TRUE(newer.has_value()) << newer.error().text;
    EXPECT_TRUE(newer->hello);

    // Both empty forms must give a message with its defaults.
    for (const char* empty : {"{}", "[]"}) {
        auto blank = parse_message(empty);
        ASSERT_TRUE(blank.has_value());
        EXPECT_EQ(blank->url, "");
        EXPECT_FALSE(blank->hello);
        EXPECT_FALSE(blank->fetched_with.origin.has_value());
    }
}

}  // namespace
}  // namespace harvel::nmhost

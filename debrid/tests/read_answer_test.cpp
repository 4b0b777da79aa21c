// The one reading of every service answer, over small records: presence
// rules, the exact JSON type each member takes, keys given twice, the array
// form, nesting and what may follow the value.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "debrid/read_answer.h"

namespace harvel::debrid {

struct Sample {
    std::string text;
    std::optional<std::string> note;
    std::int64_t count = 0;
    std::uint64_t size = 0;
    double ratio = 0;
    bool flag = false;
    std::vector<std::string> tags;
    std::string label;
};

}  // namespace harvel::debrid

namespace harvel::json {

template <>
struct RecordFields<debrid::Sample> {
    using R = debrid::Sample;
    static constexpr std::string_view name = "Sample";
    static constexpr std::tuple fields{required_field<&R::text>("text"), undefaulted_field<&R::note>("note"),
                                       field<&R::count>("count"),        field<&R::size>("size"),
                                       field<&R::ratio>("ratio"),        field<&R::flag>("flag"),
                                       field<&R::tags>("tags"),          field<&R::label>("label")};
};

}  // namespace harvel::json

namespace {

using harvel::debrid::read_answer;
using harvel::debrid::Sample;

std::string nested(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

struct Case {
    std::string body;
    bool reads;
    std::function<void(const Sample&)> check = {};
};

TEST(debrid_read_answer, MembersTakeExactlyTheirTypesAndPresence) {
    const Case cases[] = {
        // Presence: required, optional, defaulted.
        {R"({"text":"a"})", true,
         [](const Sample& s) {
             EXPECT_EQ(s.text, "a");
             EXPECT_FALSE(s.note);
             EXPECT_EQ(s.count, 0);
             EXPECT_EQ(s.label, "");
             EXPECT_TRUE(s.tags.empty());
         }},
        {R"({})", false},
        {R"({"text":"a","note":null})", true, [](const Sample& s) { EXPECT_FALSE(s.note); }},
        {R"({"text":"a","note":"n"})", true, [](const Sample& s) { EXPECT_EQ(s.note, "n"); }},
        {R"({"text":"a","label":null})", false},
        {R"({"text":"a","count":null})", false},
        {R"({"text":"a","tags":null})", false},
        // Texts: strings only, escapes decoded, valid UTF-8.
        {R"({"text":5})", false},
        {R"({"text":null})", false},
        {R"({"text":["a"]})", false},
        {R"({"text":"\ud83d\ude00 \u00e9\n"})", true, [](const Sample& s) { EXPECT_EQ(s.text, "\U0001F600 é\n"); }},
        {R"({"text":"\ud800"})", false},
        {R"({"text":"\udc00x"})", false},
        {"{\"text\":\"\xFF\"}", false},
        {"{\"text\":\"\xC3\"}", false},
        // Signed whole numbers.
        {R"({"text":"a","count":-9223372036854775808})", true,
         [](const Sample& s) { EXPECT_EQ(s.count, INT64_MIN); }},
        {R"({"text":"a","count":9223372036854775807})", true, [](const Sample& s) { EXPECT_EQ(s.count, INT64_MAX); }},
        {R"({"text":"a","count":9223372036854775808})", false},
        {R"({"text":"a","count":1.0})", false},
        {R"({"text":"a","count":1e3})", false},
        {R"({"text":"a","count":"5"})", false},
        {R"({"text":"a","count":true})", false},
        // Unsigned whole numbers.
        {R"({"text":"a","size":18446744073709551615})", true, [](const Sample& s) { EXPECT_EQ(s.size, UINT64_MAX); }},
        {R"({"text":"a","size":18446744073709551616})", false},
        {R"({"text":"a","size":-1})", false},
        {R"({"text":"a","size":1.5})", false},
        // Floats take any number.
        {R"({"text":"a","ratio":1})", true, [](const Sample& s) { EXPECT_EQ(s.ratio, 1.0); }},
        {R"({"text":"a","ratio":2.5e2})", true, [](const Sample& s) { EXPECT_EQ(s.ratio, 250.0); }},
        {R"({"text":"a","ratio":"1"})", false},
        {R"({"text":"a","ratio":null})", false},
        // Booleans.
        {R"({"text":"a","flag":true})", true, [](const Sample& s) { EXPECT_TRUE(s.flag); }},
        {R"({"text":"a","flag":1})", false},
        {R"({"text":"a","flag":"true"})", false},
        // Lists.
        {R"({"text":"a","tags":["x","y"]})", true,
         [](const Sample& s) { EXPECT_EQ(s.tags, (std::vector<std::string>{"x", "y"})); }},
        {R"({"text":"a","tags":["x",1]})", false},
        {R"({"text":"a","tags":"x"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto read = read_answer<Sample>(c.body);
        ASSERT_EQ(read.has_value(), c.reads);
        if (read && c.check) c.check(*read);
    }
}

TEST(debrid_read_answer, KeysTheArrayFormAndWhatFollowsTheValue) {
    const Case cases[] = {
        {"{\"text\":\"a\"}\r\n\t ", true},
        {R"({"text":"a"}{})", false},
        {R"({"text":"a"} x)", false},
        {"", false},
        {"<html><body>502 Bad Gateway</body></html>", false},
        {"\xEF\xBB\xBF{\"text\":\"a\"}", false},
        // Keys compare byte for byte; unknown ones are skipped whole.
        {R"({"text":"a","text":"a"})", false},
        {R"({"Text":"a"})", false},
        {R"({"text":"a","other":{"x":[1,{"y":[null,"z"]}],"text":2}})", true,
         [](const Sample& s) { EXPECT_EQ(s.text, "a"); }},
        // The array form: members in order, optional ones need their place,
        // defaulted ones may be left off at the end.
        {R"(["a"])", false},
        {R"(["a",null])", true, [](const Sample& s) { EXPECT_FALSE(s.note); }},
        {R"(["a","n",-2,3,0.5,true,["t"],"l"])", true,
         [](const Sample& s) {
             EXPECT_EQ(s.note, "n");
             EXPECT_EQ(s.count, -2);
             EXPECT_EQ(s.label, "l");
         }},
        {R"(["a","n",-2,3,0.5,true,["t"],"l",0])", false},
        // Nesting: the record is the first level.
        {R"({"text":"a","other":)" + nested(126) + "}", true},
        {R"({"text":"a","other":)" + nested(127) + "}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 80));
        const auto read = read_answer<Sample>(c.body);
        ASSERT_EQ(read.has_value(), c.reads);
        if (read && c.check) c.check(*read);
    }
}

TEST(debrid_read_answer, AnyValueIsHeldWhole) {
    const auto read = read_answer<harvel::debrid::JsonValue>(R"( {"a":[1,"b"],"a":null} )");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, harvel::json::JsonNode::Kind::Object);
    EXPECT_EQ(read->items.size(), 2u);
    EXPECT_TRUE(read_answer<harvel::debrid::JsonValue>("null"));
    EXPECT_FALSE(read_answer<harvel::debrid::JsonValue>("[1] 2"));
    EXPECT_TRUE(read_answer<harvel::debrid::JsonValue>(nested(127)));
    EXPECT_FALSE(read_answer<harvel::debrid::JsonValue>(nested(128)));
}

}  // namespace

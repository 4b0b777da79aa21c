// Bodies and queries through the readers the API uses, one table per
// record kind: what reads, and the status and fixed beginning of each
// refusal.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "remote/wire/body_reader.h"

namespace harvel::remote {
namespace {

constexpr std::string_view json_type = "application/json";
// The fixed beginnings of refusals: the first when the body can't be read as JSON, the second when
// it is JSON but doesn't fit the record, the third for queries. The rest of the text varies with
// the fault.
constexpr std::string_view form_fault = "Failed to parse the request body as JSON: ";
constexpr std::string_view content_fault = "Failed to deserialize the JSON body into the target type: ";
constexpr std::string_view query_fault = "Failed to deserialize query string: ";

// One row of a table. Rows that leave out the last field are sent as application/json.
template <class Record>
struct BodyCase {
    std::string_view what;
    std::string_view body;
    std::variant<Record, int> expected;  // the record read, or the refusal's status
    std::string_view content_type = json_type;
};

// 400 means the text isn't acceptable JSON, 422 that its content doesn't fit; any other status is
// taken for a refused content type, 415.
std::string_view beginning_of(int status) {
    return status == 400 ? form_fault : status == 422 ? content_fault : std::string_view("Expected request");
}

// ASSERT returns from this function only, so a row that fails one ends its table, while the test
// goes on after the call. The trace names the row.
template <class Record>
void check_bodies(std::initializer_list<BodyCase<Record>> cases) {
    for (const BodyCase<Record>& one : cases) {
        SCOPED_TRACE(std::string(one.what));
        const WireRead<Record> read = read_body<Record>(one.content_type, one.body);
        if (const Record* wanted = std::get_if<Record>(&one.expected)) {
            ASSERT_TRUE(read.has_value()) << read.error().text;
            EXPECT_EQ(*read, *wanted);
        } else {
            ASSERT_FALSE(read.has_value());
            EXPECT_EQ(read.error().status, std::get<int>(one.expected));
            EXPECT_TRUE(read.error().text.starts_with(beginning_of(read.error().status))) << read.error().text;
        }
    }
}

// Only url is required; category and queue may be missing or null, and start is false when not
// given. The array form gives the same fields by position: url, category, queue, start, and may
// stop early.
TEST(AddBodies, ReadStrictlyWithDefaultsAndTheArrayForm) {
    // Unknown keys are skipped however deeply they nest, but a known key given twice is refused,
    // and names must match in case. An array that is too short is a content fault, 422, while a
    // fifth element counts as a form fault, 400. Parameters after the type and +json subtypes are
    // accepted; jsonx is not.
    check_bodies<AddBody>({
        {"url alone", R"({"url":"http://a/b"})", AddBody{"http://a/b", {}, {}, false}},
        {"null category", R"({"url":"u","category":null,"queue":"q"})", AddBody{"u", {}, "q", false}},
        {"extra nested key", R"({"x":{"y":[1,{"z":[]}]},"url":"u","start":true})", AddBody{"u", {}, {}, true}},
        {"four-element array", R"(["u",null,"q",true])", AddBody{"u", {}, "q", true}},
        {"array with url alone", R"(["u"])", AddBody{"u", {}, {}, false}},
        {"charset parameter", R"({"url":"u"})", AddBody{"u", {}, {}, false}, "application/json; charset=utf-8"},
        {"a +json type", R"({"url":"u"})", AddBody{"u", {}, {}, false}, "application/vnd.x+json"},
        {"start as a string", R"({"url":"u","start":"true"})", 422},
        {"url twice", R"({"url":"a","url":"b"})", 422},
        {"URL in capitals only", R"({"URL":"u"})", 422},
        {"url as null", R"({"url":null})", 422},
        {"empty array", "[]", 422},
        {"five elements", R"(["u",null,null,true,1])", 400},
        {"text after the value", R"({"url":"u"} x)", 400},
        {"empty body", "", 400},
        {"cut off", R"({"url":"u)", 400},
        {"bad escape", R"({"url":"\q"})", 400},
        {"not UTF-8", "{\"url\":\"\xff\"}", 400},
        {"text/plain", R"({"url":"u"})", 415, "text/plain"},
        {"no content type", R"({"url":"u"})", 415, ""},
        {"json as a subtype prefix", R"({"url":"u"})", 415, "application/jsonx"},
    });
}

// The largest id is 2^64 - 1, and one more is refused instead of wrapping to 0. 1.0 and 1e3 are
// whole in value, yet refused for how they are written.
TEST(ActBodies, TakeWholeUnsignedIdsOnly) {
    check_bodies<ActBody>({
        {"largest id", R"({"action":"pause","ids":[18446744073709551615,0]})",
         ActBody{"pause", {18446744073709551615ULL, 0}}},
        {"no ids", R"({"action":"start","ids":[]})", ActBody{"start", {}}},
        {"negative id", R"({"action":"pause","ids":[-1]})", 422},
        {"id with a fraction", R"({"action":"pause","ids":[1.0]})", 422},
        {"id with an exponent", R"({"action":"pause","ids":[1e3]})", 422},
        {"id too large", R"({"action":"pause","ids":[18446744073709551616]})", 422},
        {"no action", R"({"ids":[1]})", 422},
    });
}

// Here start has no default, unlike in AddBody, so leaving it out is a 422.
TEST(QueueAndPairBodies, NeedTheirRequiredFields) {
    check_bodies<QueueBody>({
        {"both", R"({"name":"Main","start":false})", QueueBody{"Main", false}},
        {"no start", R"({"name":"Main"})", 422},
    });
    // A missing name becomes empty text. The second row gives the fields in the other order, which
    // must not matter. The code stays text as sent, with its space, and a bare number is refused.
    check_bodies<PairBody>({
        {"code alone", R"({"code":"1234 5678"})", PairBody{"1234 5678", ""}},
        {"code and name", R"({"name":"phone","code":"1"})", PairBody{"1", "phone"}},
        {"code as a number", R"({"code":12345678})", 422},
    });
}

TEST(BodyRefusals, NameThePlaceAndTheField) {
    const WireRead<AddBody> twice = read_body<AddBody>(json_type, R"({"url":"a","url":"b"})");
    ASSERT_FALSE(twice);
    // The field stands in backquotes, so the check can't be met by the word appearing elsewhere in
    // the message.
    EXPECT_NE(twice.error().text.find("`url`"), std::string::npos) << twice.error().text;
    EXPECT_NE(twice.error().text.find("line 1"), std::string::npos) << twice.error().text;
    const WireRead<QueueBody> missing = read_body<QueueBody>(json_type, R"({"name":"Main"})");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().text.find("`start`"), std::string::npos) << missing.error().text;
    // The content type is judged before the body: {} lacks url and would otherwise be a 422.
    EXPECT_EQ(read_body<AddBody>("text/plain", "{}").error().text,
              "Expected request with `Content-Type: application/json`");
}

TEST(Queries, ReadAsFormPairsWithRepeatsRefused) {
    EXPECT_EQ(read_texts_query("").value(), TextsQuery{""});
    // %2C becomes a comma and + a space, as in form data, and the unknown x is ignored.
    EXPECT_EQ(read_texts_query("lang=fa%2Cen+US&x=1").value(), TextsQuery{"fa,en US"});
    // A byte that isn't valid UTF-8 is replaced by U+FFFD, three bytes long, rather than refused
    // as it is in a body.
    EXPECT_EQ(read_texts_query("lang=%FF").value(), TextsQuery{"\xEF\xBF\xBD"});
    const auto lang_twice = read_texts_query("lang=fa&lang=en");
    ASSERT_FALSE(lang_twice);
    EXPECT_EQ(lang_twice.error().status, 400);
    EXPECT_TRUE(lang_twice.error().text.starts_with(query_fault)) << lang_twice.error().text;

    EXPECT_EQ(read_torrent_query("").value(), (TorrentQuery{{}, {}, false}));
    // A key without "=" counts as given with empty text, so category is "" here and unset in the
    // line above.
    EXPECT_EQ(read_torrent_query("category&queue=Main&start=true").value(), (TorrentQuery{"", "Main", true}));
    EXPECT_EQ(read_torrent_query("start=false&other=1").value(), (TorrentQuery{{}, {}, false}));
    // start takes only true or false in small letters; alone it has empty text, which is neither.
    // These faults give 400, where a wrong type in a body gives 422.
    for (std::string_view bad : {"start=1", "start=True", "start", "queue=a&queue=b"}) {
        SCOPED_TRACE(std::string(bad));
        const auto read = read_torrent_query(bad);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().status, 400);
        EXPECT_TRUE(read.error().text.starts_with(query_fault)) << read.error().text;
    }
    // Compares the whole text, so the reason after the fixed beginning is part of what callers are
    // promised.
    EXPECT_EQ(read_torrent_query("start=1").error().text,
              std::string(query_fault) + "provided string was not `true` or `false`");
}

}  // namespace
}  // namespace harvel::remote

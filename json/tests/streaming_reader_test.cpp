// The streaming reader under the located tree and the record readers: what
// it refuses wherever it stands, and records read without a tree; and
// nlohmann's own tree of an outside text, under the same nesting limit.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json/bounded_json.h"
#include "json/located_json.h"
#include "json/record_sink.h"
#include "json/record_writer.h"
#include "json/value_sink.h"

namespace harvel::json {

// The members' initial values are the results for absent keys; none of the fields is required.
struct Sample {
    std::optional<std::string> text;
    std::optional<double> amount;
    std::vector<std::uint64_t> counts;
    std::uint32_t small = 0;
    bool flag = false;

    bool operator==(const Sample&) const = default;
};

template <>
struct RecordFields<Sample> {
    static constexpr std::string_view name = "Sample";
    // amount answers to two names. Both fill the same member, so giving "amount" and "value"
    // together counts as a repeated field.
    static constexpr std::tuple fields{field<&Sample::text>("text"),
                                       field<&Sample::amount>("amount", "value"),
                                       field<&Sample::counts>("counts"),
                                       field<&Sample::small>("small"), field<&Sample::flag>("flag")};
};

namespace {

// Gives brackets that close properly, "[[]]" for 2, so that depth is the only reason to refuse the
// text.
std::string nested_arrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(StreamingReader, RefusesNestingOfTheLimitWhereverItStands) {
    // Taken from the reader's own constant, so the test follows if the limit changes: one level
    // below it reads, the limit itself does not.
    const std::size_t limit = json_depth_limit;
    EXPECT_TRUE(parse_located_json(nested_arrays(limit - 1)));
    EXPECT_FALSE(parse_located_json(nested_arrays(limit)));
    // The record object counts as one level; an unknown key is skipped, yet
    // its value is still walked.
    const auto under_unknown = [](std::size_t depth) {
        return "{\"other\":" + nested_arrays(depth - 1) + "}";
    };
    EXPECT_TRUE(read_record<Sample>(under_unknown(limit - 1)));
    auto refused = read_record<Sample>(under_unknown(limit));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().what, "recursion limit exceeded");
}

TEST(StreamingReader, NlohmannsTreeKeepsTheSameLimit) {
    const std::size_t limit = json_depth_limit;
    const auto in_object = [](std::size_t depth) { return "{\"x\":" + nested_arrays(depth - 1) + "}"; };
    for (const std::string& text : {nested_arrays(limit - 1), in_object(limit - 1)}) {
        // Prints the size instead of the text, which may run to megabytes in the refusing cases
        // below.
        EXPECT_TRUE(parse_bounded_json(text)) << text.size();
        EXPECT_TRUE(parse_bounded_ordered_json(text)) << text.size();
    }
    // The last text is 1048576 levels deep and 2097152 bytes long; it must come back as an
    // ordinary refusal like the one that just reaches the limit.
    for (const std::string& text : {nested_arrays(limit), in_object(limit), nested_arrays(1 << 20)}) {
        EXPECT_FALSE(parse_bounded_json(text)) << text.size();
        EXPECT_FALSE(parse_bounded_ordered_json(text)) << text.size();
    }
    // A complete value followed by anything but blanks is refused as well, so the limit does not
    // cost the usual check of the end.
    EXPECT_FALSE(parse_bounded_json("{\"a\":1} x"));
    EXPECT_EQ(parse_bounded_json(R"({"a":[1,2]})"), nlohmann::json::parse(R"({"a":[1,2]})"));
}

TEST(StreamingReader, ChecksSkippedValuesAsJson) {
    struct Case {
        std::string text;
        bool reads;
    };
    // "other" is not in Sample's table, so its value is stored nowhere, yet a number too large or
    // a bracket left open inside it still fails the whole record.
    const Case cases[] = {
        {R"({"other":{"deep":[1,2,{"x":null}]},"flag":true})", true},
        {R"({"other":1e400})", false},          // no double holds it
        {R"({"other":[1,2})", false},           // not JSON
        {R"({"other":"a","other":"b"})", true}, // only known keys must be single
        {R"({"flag":true} x)", false},          // trailing characters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_record<Sample>(c.text).has_value(), c.reads) << c.text;
    }
}

TEST(StreamingReader, ReadsRecordsByTheirFieldTable) {
    struct Case {
        std::string text;
        std::optional<Sample> expected;  // none: refused
    };
    // The bounds are tried on both sides: 4294967295 is the largest 32-bit value and one more is
    // refused, and likewise 18446744073709551615 for 64 bits. A whole number may fill the double,
    // but 1.0 may not fill a count. Null is taken only by the optional members. An array may stop
    // early, as ["t",2] does, but a sixth value is one too many.
    const Case cases[] = {
        {R"({"text":"a","amount":1.5,"counts":[1,2],"small":4294967295,"flag":true})",
         Sample{"a", 1.5, {1, 2}, 4294967295u, true}},
        {R"({"value":100})", Sample{{}, 100.0, {}, 0, false}},
        {R"({"amount":1,"value":2})", std::nullopt},  // the alias fills the same member
        {R"({"flag":true,"flag":true})", std::nullopt},
        {R"({"flag":null})", std::nullopt},
        {R"({"small":4294967296})", std::nullopt},
        {R"({"counts":[18446744073709551615]})", Sample{{}, {}, {18446744073709551615u}, 0, false}},
        {R"({"counts":[18446744073709551616]})", std::nullopt},
        {R"({"counts":[1.0]})", std::nullopt},
        {R"({"counts":[-1]})", std::nullopt},
        {R"({"counts":null})", std::nullopt},
        {R"(["t",2])", Sample{"t", 2.0, {}, 0, false}},
        {R"(["t",2,[],0,false,"surplus"])", std::nullopt},
        {R"("a string")", std::nullopt},
    };
    for (const Case& c : cases) {
        auto read = read_record<Sample>(c.text);
        // Has to stop the test on a mismatch, because the comparison below dereferences expected,
        // which is empty for a refused case.
        ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.text;
        if (read) {
            EXPECT_EQ(*read, *c.expected) << c.text;
        }
    }
}

// A part read apart is passed over unseen, and every offset after it still
// counts in the whole text, so a fault there is placed where it stands.
TEST(StreamingReader, PassesOverAPartReadApart) {
    const std::string text = R"({"counts":[no JSON at all,,],"flag":true,"small":-1})";
    // The part runs from just after the opening bracket up to the closing one, so the reader still
    // meets "[" and "]" and takes counts for an empty array.
    const std::size_t from = text.find('[') + 1;
    const std::size_t to = text.find(']');
    Sample sample;
    RecordSink<Sample> sink(sample);
    auto read = read_json_around(text, sink, from, to);
    ASSERT_FALSE(read);
    // small is unsigned, so -1 is the fault. Its offset is that of the byte after the number:
    // where "-1" starts, plus its two characters.
    EXPECT_EQ(read.error().offset, text.find("-1") + 2) << read.error().what;
    EXPECT_TRUE(sample.counts.empty());
    // Fields read before the fault stay filled in, so a failed read can leave the target partly
    // changed.
    EXPECT_TRUE(sample.flag);
    // Without the two bounds the same text fails, which proves that the passed-over part was
    // really not read above.
    EXPECT_FALSE(read_json(text, sink));
}

TEST(CompactWriter, WritesTheShortestDoubleAndNullForWhatJsonLacks) {
    struct Case {
        double value;
        std::string written;
    };
    // The shortest digits that read back to the same double are written, so 100.0 loses its
    // fraction. JSON has no form for NaN or infinity, and null takes their place.
    const Case cases[] = {{100.0, "100"}, {100.5, "100.5"}, {0.1, "0.1"}, {1e300, "1e+300"},
                          {std::nan(""), "null"}, {INFINITY, "null"}};
    for (const Case& c : cases) {
        std::string out;
        CompactWriter writer(out);
        writer.number(c.value);
        EXPECT_EQ(out, c.written);
    }
}

TEST(CompactWriter, RefusesTextThatIsNotUtf8) {
    Sample sample;
    // The byte 0xff occurs nowhere in UTF-8, so the write gives a failure that callers must check
    // before they use the result.
    sample.text = std::string("\xff");
    EXPECT_FALSE(write_record(sample));
    sample.text = "quote \" and \n";
    // An unset optional is written as null rather than left out, and amount goes out under its
    // first name, not its alias.
    EXPECT_EQ(*write_record(sample),
              R"({"text":"quote \" and \n","amount":null,"counts":[],"small":0,"flag":false})");
}

TEST(IndentedWriter, TwoBlanksALevelEmptyContainersCloseAndNoFinalLineBreak) {
    Sample sample;
    sample.counts = {1, 2};
    sample.flag = true;
    std::string out;
    IndentedWriter writer(out);
    writer.begin_object();
    writer.key("samples");
    writer.begin_array();
    // The record is written into the array already open, so its braces start four blanks in and
    // its keys six. The calls give no commas or line breaks; the writer places them, and each
    // begin needs its matching end.
    write_value(writer, sample);
    writer.end_array();
    writer.key("none");
    writer.begin_array();
    writer.end_array();
    writer.key("empty");
    writer.begin_object();
    writer.end_object();
    writer.end_object();
    EXPECT_EQ(out, "{\n"
                   "  \"samples\": [\n"
                   "    {\n"
                   "      \"text\": null,\n"
                   "      \"amount\": null,\n"
                   "      \"counts\": [\n"
                   "        1,\n"
                   "        2\n"
                   "      ],\n"
                   "      \"small\": 0,\n"
                   "      \"flag\": true\n"
                   "    }\n"
                   "  ],\n"
                   "  \"none\": [],\n"
                   "  \"empty\": {}\n"
                   "}");
    // The same layout from the one-call form, where the record is the outermost value and so
    // starts without blanks.
    EXPECT_EQ(*write_indented_record(Sample{}), "{\n  \"text\": null,\n  \"amount\": null,\n  \"counts\": [],\n"
                                                "  \"small\": 0,\n  \"flag\": false\n}");
}

}  // namespace

}  // namespace harvel::json

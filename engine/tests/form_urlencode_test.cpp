// The form encoding against Node's URLSearchParams, which follows the URL
// Standard's serialiser; bytes that are not UTF-8, which no JavaScript
// string can hold, against the standard's own rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/whatwg/form_urlencode.h"
#include "engine/verify/hash_text.h"
#include "testing/program_output.h"

namespace {

using harvel::engine::form_urldecode;
using harvel::engine::form_urlencode;
using harvel::engine::FormPair;

// What URLSearchParams writes for `text` as the value of a pair "k".
std::string node_encoding(const std::string& text) {
    const std::string hex =
        harvel::engine::to_hex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    const char* script =
        "const value = Buffer.from(process.argv[1], 'hex').toString('utf8');"
        "process.stdout.write(new URLSearchParams([['k', value]]).toString().slice(2));";
    const auto run = harvel::testing::program_output({"node", "-e", script, hex});
    EXPECT_TRUE(run) << (run ? "" : run.error());
    if (!run) return {};
    EXPECT_EQ(run->exit_code, 0) << run->output;
    return run->output;
}

TEST(form_urlencode, AgreesWithUrlSearchParams) {
    const std::string texts[] = {
        "",
        "AZaz09*-._",
        "&=+~",
        "two  words ",
        "a/b?c#d%e\"'<>\\^`{|}!$(),;:@[]",
        "\t\n\r",
        "دانلود ناقص ماند",  // Persian
        "\u200c\U0001F600",  // a joiner and a character beyond the BMP
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(form_urlencode(text), node_encoding(text));
    }
}

TEST(form_urlencode, EveryByteOutsideTheKeptSetIsItsOwnEscape) {
    EXPECT_EQ(form_urlencode("a b+c~"), "a+b%2Bc%7E");
    EXPECT_EQ(form_urlencode(std::string("\xFF\xFE x\x80", 5)), "%FF%FE+x%80");
    EXPECT_EQ(form_urlencode(std::string("\0z", 2)), "%00z");
    EXPECT_EQ(form_urlencode("\xC3"), "%C3");  // a sequence cut short
}

// The parser splits at every "&" and at a pair's first "=", and decodes
// after splitting, so an escaped "&" or "=" stays inside its part.
TEST(form_urldecode, SplitsBeforeDecoding) {
    struct Case {
        std::string_view text;
        std::vector<FormPair> pairs;
    };
    const Case cases[] = {
        {"", {}},
        {"a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},
        {"a==b=c", {{"a", "=b=c"}}},
        {"flag&=v", {{"flag", ""}, {"", "v"}}},
        {"k=two+words%2B%26%3D", {{"k", "two words+&="}}},
        {"%74r=x&%zz=%4", {{"tr", "x"}, {"%zz", "%4"}}},
        {"b=%FF%C3", {{"b", std::string("\xFF\xC3")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(form_urldecode(c.text), c.pairs);
    }
}

TEST(form_urldecode, ReadsBackWhatTheSerialiserWrites) {
    const std::string value("a b+c~&=/\xFF\x00", 11);
    EXPECT_EQ(form_urldecode("k=" + form_urlencode(value)), (std::vector<FormPair>{{"k", value}}));
}

// The pairs as URLSearchParams reads them (names and values as UTF-8,
// U+FFFD for each invalid sequence), written as JSON.
std::string node_pairs(const std::string& text) {
    const char* script =
        "process.stdout.write(JSON.stringify([...new URLSearchParams(process.argv[1])]));";
    const auto run = harvel::testing::program_output({"node", "-e", script, text});
    EXPECT_TRUE(run) << (run ? "" : run.error());
    if (!run) return {};
    EXPECT_EQ(run->exit_code, 0) << run->output;
    return run->output;
}

std::string json_pairs(const harvel::engine::FormPairs& pairs) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, value] : pairs) list.push_back({name, value});
    return list.dump();
}

TEST(form_urlencoded_pairs, AgreesWithUrlSearchParams) {
    const std::string texts[] = {
        "urls=http%3A%2F%2Fa.example%2F%0D%0Ahttps%3A%2F%2Fb.example&urls=second",
        "a+b=c+d&%FF=%C3&cut=%E2%82&ok=%E2%82%AC&mixed=x%80y%F0%9F%98%80",
        "%ED%A0%80=surrogate&over=%C0%AF&plain=caf\xC3\xA9",
        "&&=&novalue&%zz=%4",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(json_pairs(harvel::engine::form_urlencoded_pairs(text)), node_pairs(text));
    }
}

}  // namespace

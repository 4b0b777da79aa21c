// The quick reader of texts in memory against nlohmann/json's SAX parser
// over the same texts: it accepts nothing the parser refuses, and for what
// it accepts it makes the parser's calls, values and offsets.

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "json/detail/counting_iterator.h"
#include "json/detail/strict_scan.h"
#include "json/located_json.h"

namespace harvel::json {
namespace {

// Each call with its value and the offset read by then, as one line.
class EventLog {
public:
    // Keeps a reference to the caller's counter, not a copy, so the counter must outlive the log
    // and each line shows its value at the moment of the call.
    explicit EventLog(const std::size_t& read) : read_(read) {}

    std::vector<std::string> lines;
    bool refused = false;

    bool null() { return note("null"); }
    bool boolean(bool value) { return note(value ? "true" : "false"); }
    bool number_integer(std::int64_t value) { return note("integer " + std::to_string(value)); }
    bool number_unsigned(std::uint64_t value) { return note("unsigned " + std::to_string(value)); }
    bool number_float(double value, const std::string&) {
        char shown[64];
        // Seventeen significant digits tell any two different finite doubles apart, so equal lines
        // mean equal values. The number's source text, the second parameter, is ignored.
        std::snprintf(shown, sizeof shown, "%.17g", value);
        return note(std::string("float ") + shown + (std::signbit(value) ? " negative" : ""));
    }
    bool string(std::string& value) { return note("string " + value); }
    // JSON text has no binary values, so a call here would be a fault, and false stops the parse.
    bool binary(nlohmann::json::binary_t&) { return false; }
    bool key(std::string& name) { return note("key " + name); }
    bool start_object(std::size_t) { return note("{"); }
    bool end_object() { return note("}"); }
    bool start_array(std::size_t) { return note("["); }
    bool end_array() { return note("]"); }
    // Returning false makes sax_parse report failure; the flag also keeps the refusal in the log
    // itself.
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) {
        refused = true;
        return false;
    }

private:
    // Returns true because a SAX handler that returns false ends the parse. A 7 in the text
    // becomes "unsigned 7 @" followed by the offset.
    bool note(std::string what) {
        lines.push_back(std::move(what) + " @" + std::to_string(read_));
        return true;
    }
    const std::size_t& read_;
};

// The default value stands for a refused text: not accepted, and with no lines.
struct Walked {
    bool accepted = false;
    std::vector<std::string> lines;
};

Walked by_parser(std::string_view text) {
    std::size_t read = 0;
    EventLog log(read);
    // Both iterators are given the same counter that the log refers to, so the parser's own
    // progress through the text supplies the offsets in the lines.
    const bool accepted = nlohmann::json::sax_parse(
        detail::CountingIterator(text.data(), text.data(), &read),
        detail::CountingIterator(text.data() + text.size(), text.data(), &read), &log);
    return {accepted && !log.refused, std::move(log.lines)};
}

Walked quickly(std::string_view text) {
    // The events are scanned only once the whole text has passed this check, so a text refused
    // here leaves no partial lines behind.
    if (!detail::well_formed(text)) return {};
    std::size_t read = 0;
    EventLog log(read);
    const bool walked = detail::scan_events(text, read, log);
    return {walked, std::move(log.lines)};
}

// Texts the parser reads, with every kind of token and the ways strings
// and numbers are written.
const std::vector<std::string> json_texts = {
    "{}",
    "[]",
    " \t\r\n{ } \n",
    "0",
    "-0",
    "\"\"",
    "true",
    "[true,false,null]",
    R"({"id":7,"url":"http://example.test/a?b=c","size":null,"log":["a","b"],"n":{"x":[[],{}]}})",
    "[0, 1, -1, 18446744073709551615, 18446744073709551616, -9223372036854775808, "
    "-9223372036854775809]",
    "[1.5, -2.25e3, 1E5, 1e-5, 0.1, 123456789012345678901234567890, 5e-324, "
    "1.7976931348623157e308]",
    "[1 ,2\n,3\t]",
    R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u20AC\ud83d\ude00", "\u0000", "a\u002Fb"])",
    "[\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBF \xED\x9F\xBF \x7F\"]",
    "{\"k\\u00e9y\":{\"\":[\"\"]}}",
    "  [ {\"a\" : 1 , \"b\" :[ 2 ] } ]  ",
};

TEST(QuickReader, MakesTheParsersCallsWithItsValuesAndOffsets) {
    for (const std::string& text : json_texts) {
        SCOPED_TRACE(text);
        const Walked parsed = by_parser(text);
        // The parser has to accept the sample first; otherwise two refusals could pass for
        // agreement.
        ASSERT_TRUE(parsed.accepted);
        const Walked quick = quickly(text);
        ASSERT_TRUE(quick.accepted);
        EXPECT_EQ(quick.lines, parsed.lines);
    }
}

// Only the quick reader is run here. It may be stricter than the parser: nlohmann's parser skips a
// leading byte-order mark, yet the last text must be refused. The text with a zero byte is built
// with its length, 3, since a plain literal would end at that byte.
TEST(QuickReader, LeavesEveryFaultyTextToTheParser) {
    const std::vector<std::string> faulty = {
        "",
        " ",
        "{",
        "[",
        "]",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{1:2}",
        "[01]",
        "[-]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[+1]",
        "[1e400]",
        "[-1e400]",
        "tru",
        "nul",
        "[truex]",
        "{} {}",
        "[1 2]",
        "\"a",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\u0041\"",
        "\"a\tb\"",
        "\"\x01\"",
        "\"\x80\"",
        "\"\xC0\xAF\"",
        "\"\xE0\x80\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xF5\x80\x80\x80\"",
        "\"\xC3\"",
        std::string("[\0]", 3),
        "[NaN]",
        "[Infinity]",
        "/*x*/[]",
        "\xEF\xBB\xBF[]",
    };
    for (const std::string& text : faulty) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(quickly(text).accepted);
    }
}

// Texts changed a byte at a time, in many places and ways: whatever the
// quick reader accepts the parser reads, with the same calls.
TEST(QuickReader, AcceptsNothingTheParserRefuses) {
    // Punctuation, digits, letters of the literals, whole and broken UTF-8 pieces and a control
    // byte, so that changes can yield other valid texts as well as faults.
    const std::string bytes = "{}[],:\"\\ 0123456789-+.eEtrufalsn\x80\xC3\xA9\xED\xF0\x9F\x01\x7Fu";
    // The seed is fixed and the standard fixes this generator's output, so a failure comes back
    // with the same text on the next run.
    std::mt19937 random(126);
    std::size_t accepted = 0;
    for (const std::string& text : json_texts) {
        // Sixteen texts with 400 rounds each make 6400 changed texts, and each round starts again
        // from the unchanged sample.
        for (int round = 0; round < 400; ++round) {
            std::string changed = text;
            const int changes = 1 + static_cast<int>(random() % 3);
            for (int change = 0; change < changes; ++change) {
                // The position may equal the size, which lets an insertion land at the end;
                // replacing and erasing then do nothing. The added one also keeps the divisor
                // above zero when earlier changes have emptied the text.
                const std::size_t at = random() % (changed.size() + 1);
                const char byte = bytes[random() % bytes.size()];
                switch (random() % 3) {
                    case 0:
                        changed.insert(at, 1, byte);
                        break;
                    case 1:
                        if (at < changed.size()) changed[at] = byte;
                        break;
                    default:
                        if (at < changed.size()) changed.erase(at, 1);
                        break;
                }
            }
            const Walked quick = quickly(changed);
            // The promise runs one way: a text the quick reader refuses proves nothing, as the
            // parser may still take it.
            if (!quick.accepted) continue;
            ++accepted;
            SCOPED_TRACE(changed);
            const Walked parsed = by_parser(changed);
            ASSERT_TRUE(parsed.accepted);
            EXPECT_EQ(quick.lines, parsed.lines);
        }
    }
    EXPECT_GT(accepted, 0U);  // the changes were not all faults
}

}  // namespace
}  // namespace harvel::json

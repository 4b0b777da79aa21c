// What a drag carries, read in order over scripted offers: the handler is
// asked step by step for the types it wants, and the table's sources
// answer with their bytes (or not at all), as the drop layer does.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ui/droptarget/drop_reader.h"

namespace harvel::ui::droptarget {
namespace {

using Types = std::vector<std::string>;
using Texts = std::vector<std::string>;

std::string utf16(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

struct Outcome {
    bool accept = false;
    Texts texts;
    Types read;  // in the order the reader asked
};

// Runs the reader to its verdict against a source holding `data`; a type
// offered without data is one the source fails to give.
Outcome run(const std::map<std::string, std::string>& data, const Types& offered) {
    Offer offer{.types = offered, .bytes = {}, .unreadable = {}};
    Outcome out;
    for (int turn = 0; turn < 10; ++turn) {
        const Step step = read_drop(offer);
        if (!step.read) {
            out.accept = step.accept;
            out.texts = step.texts;
            return out;
        }
        out.read.push_back(*step.read);
        if (auto found = data.find(*step.read); found != data.end()) {
            offer.bytes.emplace(*step.read, found->second);
        } else {
            offer.unreadable.push_back(*step.read);
        }
    }
    ADD_FAILURE() << "the reader kept asking";
    return out;
}

TEST(DropReader, TakesLinksThenTextThenFilesInTheirOrder) {
    const std::string moz = utf16(u"https://a.example/x%20y\nA title with http://not.a/link\nftp://b.example/f\nB");
    struct Case {
        const char* what;
        std::map<std::string, std::string> data;
        Types offered;
        bool accept;
        Texts texts;
    };
    const std::vector<Case> cases{
        {"a browser's link format wins over its text, address lines only",
         {{"text/x-moz-url", moz}, {"text/plain", "https://other.example/"}},
         {"text/plain", "text/x-moz-url"}, true, {"https://a.example/x%20y", "ftp://b.example/f"}},
        {"two links and a plain word give the two links, bytes as sent",
         {{"UTF8_STRING", "https://a.example/a%20b.bin word\tMAGNET:?xt=urn:btih:ab\n"}},
         {"UTF8_STRING"}, true, {"https://a.example/a%20b.bin", "MAGNET:?xt=urn:btih:ab"}},
        {"text is cut at Unicode white space (no-break and ideographic spaces)",
         {{"text/plain;charset=utf-8", "http://a.example/1\u00a0http://a.example/2\u3000x"}},
         {"text/plain;charset=utf-8"}, true, {"http://a.example/1", "http://a.example/2"}},
        {"ftpes and words without a scheme are not links; nothing else offered: refused",
         {{"text/plain", "ftpes://a.example/ www.example.com"}}, {"text/plain"}, false, {}},
        {"text without a link gives the files",
         {{"text/plain", "two files"}, {"text/uri-list", "file:///tmp/a%20b.txt\r\nfile://localhost/tmp/c\r\n"}},
         {"text/plain", "text/uri-list"}, true, {"/tmp/a b.txt", "/tmp/c"}},
        {"a link beside files gives only the link",
         {{"text/plain", "https://a.example/"}, {"text/uri-list", "file:///tmp/a\r\n"}},
         {"text/uri-list", "text/plain"}, true, {"https://a.example/"}},
        {"a file list's own web address counts as text",
         {{"text/uri-list", "# comment\r\nfile:///tmp/a\r\nhttp://127.0.0.1:8080/a%20b.bin\r\n"}},
         {"text/uri-list"}, true, {"http://127.0.0.1:8080/a%20b.bin"}},
        {"a path's invalid UTF-8 keeps its bytes, in the source's order",
         {{"text/uri-list", "file:///tmp/%FFz\nfile:///tmp/a\n"}}, {"text/uri-list"}, true,
         {"/tmp/\xFFz", "/tmp/a"}},
        {"another host's file is no local path", {{"text/uri-list", "file://far/tmp/a\n"}}, {"text/uri-list"},
         false, {}},
        {"a text type the source fails to give moves on to the next",
         {{"text/plain", "https://a.example/"}}, {"UTF8_STRING", "text/plain"}, true, {"https://a.example/"}},
        {"no type we read: refused", {{"image/png", "x"}}, {"image/png"}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = run(c.data, c.offered);
        EXPECT_EQ(out.accept, c.accept);
        EXPECT_EQ(out.texts, c.texts);
    }
}

TEST(DropReader, ReadsOnlyWhatItNeeds) {
    // A link found in the first format leaves the others unread.
    const Outcome out = run({{"text/x-moz-url", utf16(u"https://a.example/")}},
                            {"text/uri-list", "text/plain", "text/x-moz-url"});
    EXPECT_EQ(out.read, (Types{"text/x-moz-url"}));
    // Of the three text types only the first offered is read.
    const Outcome text = run({{"UTF8_STRING", "x"}, {"text/plain", "https://a.example/"}}, {"UTF8_STRING", "text/plain"});
    EXPECT_EQ(text.read, (Types{"UTF8_STRING"}));
    EXPECT_FALSE(text.accept);
}

TEST(DropReader, DecodesUtf16WithSurrogatesByteOrderAndNul) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const std::vector<Case> cases{
        {utf16(u"a\U0001F600b"), "a\U0001F600b"},
        {utf16(u"a") + std::string("\x00\xD8", 2) + utf16(u"b"), "a\uFFFDb"},  // unpaired high surrogate
        {std::string("\xFE\xFF\x00h\x00i", 6), "hi"},                            // big-endian by its mark
        {utf16(u"ab") + std::string(2, '\0') + utf16(u"cd"), "ab"},             // stops at a NUL
        {std::string("a\0b", 3), "a"},                                          // an odd byte at the end is dropped
    };
    for (const Case& c : cases) EXPECT_EQ(utf16_text(c.bytes), c.text);
}

}  // namespace
}  // namespace harvel::ui::droptarget

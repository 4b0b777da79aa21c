// Texts from outside printed or logged as one line that reads as it is:
// every control character the check finds is escaped, nothing else is
// touched.

#include "i18n/control_characters.h"
#include "i18n/invisible_characters.h"

#include <gtest/gtest.h>

#include <string>

namespace harvel::i18n {
namespace {

TEST(ControlCharacters, EachOneIsEscapedAndEverythingElseKept) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"plain name.iso", "plain name.iso"},
        {"evil\r\n2027-01-01 forged line", "evil\\x0d\\x0a2027-01-01 forged line"},
        {"\x1b[2Jcleared", "\\x1b[2Jcleared"},
        {"nul\0byte"s, "nul\\x00byte"},
        {"tab\tdel\x7f", "tab\\x09del\\x7f"},
        {"next\xc2\x85line", "next\\u0085line"},
        {"abc\xe2\x80\xaegpj.exe", "abc\\u202egpj.exe"},
        {"\xe2\x81\xa6isolated\xe2\x81\xa9", "\\u2066isolated\\u2069"},
        // Letters, the euro sign and a non-breaking space are no controls;
        // neither is a sequence cut short at the end.
        {"caf\xc3\xa9 \xe2\x82\xac\xc2\xa0", "caf\xc3\xa9 \xe2\x82\xac\xc2\xa0"},
        {"cut \xe2\x80", "cut \xe2\x80"},
        {"\\x1b stays", "\\x1b stays"},
        // The line and paragraph separators start a line in many viewers.
        {"a\xe2\x80\xa8" "2027-01-01 forged", "a\\u2028" "2027-01-01 forged"},
        {"a\xe2\x80\xa9z", "a\\u2029z"},
        // Invisible characters are no controls: a name keeps them.
        {"\xd9\x86\xd8\xa7\xd9\x85\xe2\x80\x8c\xd9\x87\xd8\xa7", "\xd9\x86\xd8\xa7\xd9\x85\xe2\x80\x8c\xd9\x87\xd8\xa7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escape_control_characters(c.text), c.escaped) << c.escaped;
        EXPECT_EQ(has_control_character(c.text), c.text != c.escaped) << c.escaped;
        EXPECT_FALSE(has_control_character(escape_control_characters(c.text))) << c.escaped;
    }
}

TEST(ControlCharacters, AnAddressRefusesInvisibleCharactersToo) {
    const struct {
        std::string text;
        bool hidden;
    } cases[] = {
        {"http://example.com/a.bin", false},
        {"http://exa\xe2\x80\x8bmple.com/", true},                 // zero width space
        {"http://exa\xe2\x80\x8cmple.com/", true},                 // zero width non-joiner
        {"http://example.com/\xe2\x80\x8f", true},                 // right-to-left mark
        {"http://example.com/\xe2\x81\xa0\xe2\x81\xa4", true},
        {"\xef\xbb\xbfhttp://example.com/", true},                 // byte order mark
        {"http://ex\xc2\xad" "ample.com/", true},                   // soft hyphen
        {"http://example.com/\xf3\xa0\x80\x81", true},            // a tag character
        {"http://example.com/a\xe2\x80\xa8" "b", true},
        {"http://example.com/\x1b", true},
        // Visible letters and spaces of other scripts are kept.
        {"http://\xd9\x85\xd8\xab\xd8\xa7\xd9\x84.com/\xc2\xa0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(has_invisible_character(c.text), c.hidden) << c.text;
}

}  // namespace
}  // namespace harvel::i18n

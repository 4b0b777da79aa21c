// The line breaking the kit's wrapped texts share, on a measure of ten
// points a character: words kept whole, long words cut between clusters
// (after the last space when the cut falls inside a Latin word), Japanese
// breaking anywhere but never before a closing mark or small kana, the
// balanced two-line split of captions, and translated paragraphs unwrapped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/paragraphs/breaking/break_sets.h"
#include "ui/paragraphs/breaking/clusters.h"
#include "ui/paragraphs/breaking/wrap_lines.h"

namespace harvel::ui::paragraphs {
namespace {

using Lines = std::vector<std::string>;

// Ten points for each character (each code point).
float ten_per_character(std::string_view text) {
    float width = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) width += 10;
    }
    return width;
}

TEST(WrapLines, BreaksAtSpacesThenBetweenClusters) {
    struct Case {
        const char* what;
        std::string_view text;
        float width;
        Lines lines;
    };
    const Case cases[] = {
        {"an empty text is one empty line", "", 100, {""}},
        {"a final line feed gives a last empty line", "ab\n", 100, {"ab", ""}},
        {"a carriage return before the feed goes", "ab\r\ncd", 100, {"ab", "cd"}},
        {"words stay whole while a space allows a break", "one two three", 70, {"one two", "three"}},
        {"trailing spaces do not count and are dropped", "one two   three", 70, {"one two", "three"}},
        {"a single long word is cut by clusters", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"a cut inside a Latin word moves after the last space", "ab 日本cdefgh", 60, {"ab", "日本cdef", "gh"}},
        {"Japanese breaks between any two characters", "日本語のテキスト", 30, {"日本語", "のテキ", "スト"}},
        {"'。' never starts a line: the character before it goes along", "日本語です。次", 50, {"日本語で", "す。次"}},
        {"a small 'っ' never starts a line", "かきっと", 20, {"か", "きっ", "と"}},
        {"a cluster wider than the line stays too wide", "日本", 5, {"日本"}},
        {"a combining mark stays with its letter", "e\u0301e\u0301e\u0301", 30, {"e\u0301", "e\u0301", "e\u0301"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wrap_lines(ten_per_character, c.text, c.width), c.lines);
    }
}

TEST(TwoLineSplit, TakesTheBreakThatBalancesTheLines) {
    struct Case {
        const char* what;
        std::string_view text;
        float width;
        Lines lines;
    };
    const Case cases[] = {
        {"a caption that fits stays one line", "OK", 100, {"OK"}},
        {"the space that best balances the two lines", "Open the download folder", 160, {"Open the", "download folder"}},
        {"on equal widths the earlier break stays", "Save the file", 100, {"Save", "the file"}},
        {"after the slash when there is no space", "Download/Upload", 100, {"Download/", "Upload"}},
        {"after a hyphen", "Re-download", 60, {"Re-", "download"}},
        {"Chinese breaks between characters, never before '。'", "下载完成。", 30, {"下载", "完成。"}},
        {"no break allowed: one line", "Downloading", 50, {"Downloading"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(two_line_split(ten_per_character, c.text, c.width), c.lines);
    }
}

TEST(UnwrapParagraphs, CatalogueLinesJoinAsTheirScriptsAreWritten) {
    struct Case {
        const char* what;
        std::string_view text;
        std::string_view joined;
    };
    const Case cases[] = {
        {"Chinese lines join without a space, a Latin word gets one, paragraphs stay apart",
         "中文第一行\n  中文第二行 \nEnglish word\n末尾\n\n第二段", "中文第一行中文第二行 English word 末尾\n\n第二段"},
        {"Latin lines join with one space, blank lines go", "first line\n\nsecond\nline\n", "first line\n\nsecond line"},
        {"Thai lines join without one", "ภาษา\nไทย", "ภาษาไทย"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unwrap_paragraphs(c.text), c.joined);
    }
}

TEST(BreakSets, NoLineStartHoldsOnlyWhenEveryCharacterIsInTheSet) {
    EXPECT_TRUE(winui::no_line_start("。"));
    EXPECT_TRUE(winui::no_line_start("っ、"));
    EXPECT_TRUE(winui::no_line_start("%"));
    EXPECT_FALSE(winui::no_line_start("。a"));
    EXPECT_FALSE(winui::no_line_start("つ"));  // the full-size kana may begin a line
    EXPECT_TRUE(winui::is_cjk(U'日'));
    EXPECT_TRUE(winui::is_cjk(U'\uFF01'));
    EXPECT_FALSE(winui::is_cjk(U'a'));
    EXPECT_FALSE(winui::is_cjk(U'\u0627'));  // Arabic letters break at spaces
}

TEST(GraphemeClusters, KeepEmojiAndMarksWhole) {
    EXPECT_EQ(grapheme_clusters(""), std::vector<std::string_view>{});
    EXPECT_EQ(grapheme_clusters("ab"), (std::vector<std::string_view>{"a", "b"}));
    // A family emoji joined with zero-width joiners, and a flag.
    EXPECT_EQ(grapheme_clusters("\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F1EE\U0001F1F7").size(), 2u);
    EXPECT_EQ(grapheme_clusters("\u0633\u0644\u0627\u0645").size(), 4u);
}

}  // namespace
}  // namespace harvel::ui::paragraphs

// Isolates that close what a value opens, placeholders isolated only when
// needed, and embeddings that ICU's bidi algorithm orders as the isolates.

#include "i18n/bidi.h"

#include <gtest/gtest.h>
#include <unicode/ubidi.h>
#include <unicode/unistr.h>

#include "i18n/format_named.h"

using namespace harvel::i18n;

namespace {

// These characters cannot be seen in an editor, so the expectations name them instead of holding
// them raw. An LRI or FSI opens an isolate, which one PDI closes.
constexpr std::string_view lri_ = "\u2066";
constexpr std::string_view fsi_ = "\u2068";
constexpr std::string_view pdi_ = "\u2069";

// Joins the pieces at run time, because a string_view constant cannot be glued to a neighbouring
// literal the way two literals can.
std::string s(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (auto part : parts) text += part;
    return text;
}

// The order in which ICU's bidi algorithm shows the text in a paragraph of
// the given direction, with the formatting characters left out.
std::string visual_order(std::string_view text, bool rtl_paragraph) {
    // ICU works on UTF-16, and ubidi_setPara keeps a pointer to this text instead of copying it,
    // so the string has to stay unchanged until ubidi_close.
    const icu::UnicodeString logical = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    // An explicit level, so the caller sets the paragraph direction and not the first strong
    // letter of the text.
    ubidi_setPara(bidi, logical.getBuffer(), logical.length(), rtl_paragraph ? UBIDI_RTL : UBIDI_LTR,
                  nullptr, &status);
    // Room to spare: 10 units get a buffer of 28. Were it too short, ICU would report an overflow
    // in the status, and the check below would fail.
    std::u16string visual(static_cast<std::size_t>(logical.length()) * 2 + 8, u'\0');
    // Dropping the controls is what makes isolates and embeddings comparable, since only the order
    // of the visible text remains. Mirroring turns brackets in right-to-left runs as a reader
    // would see them.
    const int32_t length = ubidi_writeReordered(bidi, visual.data(), static_cast<int32_t>(visual.size()),
                                                UBIDI_DO_MIRRORING | UBIDI_REMOVE_BIDI_CONTROLS, &status);
    ubidi_close(bidi);
    // ICU calls return at once when handed a failed status, so this one check covers both calls
    // above.
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    visual.resize(static_cast<std::size_t>(std::max(length, 0)));
    std::string out;
    icu::UnicodeString(visual.data(), static_cast<int32_t>(visual.size())).toUTF8String(out);
    return out;
}

TEST(Isolates, WrappingBalancesWhatTheTextOpens) {
    EXPECT_EQ(isolate_ltr("a.txt"), s({lri_, "a.txt", pdi_}));
    EXPECT_EQ(isolate_auto("x"), s({fsi_, "x", pdi_}));
    EXPECT_EQ(isolate_ltr("\u202Bab"), s({lri_, "\u202Bab\u202C", pdi_}));
    // A stray PDI inside the value would end the wrapper early and let "b" out of it, so it is
    // dropped, as is the stray U+202C.
    EXPECT_EQ(isolate_ltr(s({"a", pdi_, "b\u202C"})), s({lri_, "ab", pdi_}));
    // The inner isolate keeps its own PDI, and the embedding opened inside it is closed before
    // that PDI, not at the end of the text.
    EXPECT_EQ(isolate_ltr(s({fsi_, "a\u202Ab", pdi_})), s({lri_, fsi_, "a\u202Ab\u202C", pdi_, pdi_}));
    // A cut piece: what it opened closed, innermost first; a stray closer dropped.
    EXPECT_EQ(closed(s({lri_, "a\u202Bb"})), s({lri_, "a\u202Bb\u202C", pdi_}));
    EXPECT_EQ(closed(s({"a", pdi_, lri_, "b"})), s({"a", lri_, "b", pdi_}));

    EXPECT_FALSE(is_isolated(s({lri_, "a", pdi_, "b"})));
    EXPECT_TRUE(is_isolated(s({lri_, "a", pdi_})));
    EXPECT_FALSE(is_isolated(s({lri_, "a"})));
    // The text starts with an LRI and ends with a PDI, but the first isolate closes after "a", so
    // looking at both ends alone would give the wrong answer.
    EXPECT_FALSE(is_isolated(s({lri_, "a", pdi_, lri_, "b", pdi_})));
    EXPECT_TRUE(is_isolated(s({fsi_, lri_, "a", pdi_, pdi_})));
    EXPECT_FALSE(is_isolated(""));
    EXPECT_EQ(strip_isolate(s({lri_, "a", pdi_})), "a");
    EXPECT_EQ(strip_isolate("abc"), "abc");
}

TEST(FormatNamed, IsolatesOnlyWhereTheSentenceOrAValueNeedsThem) {
    struct Case {
        std::string_view template_text;
        std::vector<NamedValue> values;
        std::string expected;
    };
    const std::string wrapped = s({lri_, "C:\\a.txt", pdi_});
    // A left-to-right value in a left-to-right sentence goes in bare and even loses its own
    // isolate. Persian on either side, or a direction mark in the value, brings an isolate, and a
    // value already isolated is not wrapped twice. For a repeated name the first value counts,
    // unknown names and unpaired braces stay as written, and an empty value adds no isolate.
    const Case cases[] = {
        {"saved {file}", {{"file", "a.txt"}}, "saved a.txt"},
        {"saved {file}", {{"file", wrapped}}, "saved C:\\a.txt"},
        {"{file} ذخیره شد", {{"file", wrapped}}, s({wrapped, " ذخیره شد"})},
        {"{file} ذخیره شد", {{"file", "a.txt"}}, s({fsi_, "a.txt", pdi_, " ذخیره شد"})},
        {"saved {file}", {{"file", "فایل"}}, s({"saved ", fsi_, "فایل", pdi_})},
        {"saved {file}", {{"file", "a\u200Fb"}}, s({"saved ", fsi_, "a\u200Fb", pdi_})},
        {"{file} ذخیره شد", {{"file", "a\u202C"}}, s({fsi_, "a", pdi_, " ذخیره شد"})},
        {"{a}{b}", {{"a", "1"}, {"a", "2"}}, "1{b}"},
        {"{x} {", {{"x", ""}}, " {"},
        {"{} و {n}", {{"n", ""}}, "{} و "},
        {"no braces", {}, "no braces"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_named(c.template_text, c.values), c.expected) << c.template_text;
}

TEST(DropIsolates, LeftToRightTextsLoseTheirMarks) {
    const std::string sentence = s({"saved ", lri_, "a.txt", pdi_, " now"});
    EXPECT_EQ(drop_isolates(sentence, false), "saved a.txt now");
    EXPECT_EQ(drop_isolates("plain", true), "plain");
    // In a right-to-left paragraph the isolate becomes an embedding between two U+200E marks, and
    // the paragraph itself starts with U+200F.
    EXPECT_EQ(drop_isolates(sentence, true), "\u200Fsaved \u200E\u202Aa.txt\u202C\u200E now");
    EXPECT_EQ(drop_isolates(s({"a", pdi_, "b"}), true), "\u200Fab");
    // The marks stay in a left-to-right paragraph here because the text holds Persian. Each line
    // gets its own leading U+200E, so two stand together after the line feed: one for the
    // paragraph, one before the embedding. The FSI takes its direction from the Persian letters,
    // giving U+202B, and is closed although the text has no PDI.
    EXPECT_EQ(drop_isolates(s({"x\n", fsi_, "فا"}), false), "\u200Ex\n\u200E\u200E\u202Bفا\u202C\u200E");
}

// ICU's own bidi algorithm shows the isolates and the embeddings that stand
// for them in the same order, in either paragraph direction.
TEST(DropIsolates, SameVisualOrderAsTheIsolatesByIcusAlgorithm) {
    // Among these are an isolate nested in another, a PDI too many, and an FSI whose direction
    // comes from the Persian after the inner isolate, because digits are not strong and the
    // contents of "abc"'s isolate are skipped.
    const std::string texts[] = {
        format_named("فایل {file} ذخیره شد", {{"file", "report-2024.pdf"}}),
        format_named("saved {file} to {folder}", {{"file", "گزارش.pdf"}, {"folder", "/home/a"}}),
        format_named("{outer} پایان", {{"outer", format_named("in {name} (۳)", {{"name", "نام.txt"}})}}),
        s({"مسیر ", lri_, "C:\\data", pdi_, pdi_, " تمام"}),
        s({"one ", fsi_, "123 ", lri_, "abc", pdi_, " فا", pdi_, " two"}),
    };
    for (const std::string& text : texts) {
        for (const bool rtl : {false, true}) {
            EXPECT_EQ(visual_order(drop_isolates(text, rtl), rtl), visual_order(text, rtl))
                << text << (rtl ? " in a right-to-left paragraph" : " in a left-to-right paragraph");
        }
    }
}

}  // namespace

// Sentences with fields: the callers' English slots land where the fixed
// dialogs had them, translations that move, drop or re-line the fields
// still place every field, and over real passes a cut run shows its whole
// text as a tip while a right-to-left frame mirrors the rects.

#include <gtest/gtest.h>

#include <string>

#include "edit_support.h"
#include "i18n/ui_locale.h"
#include "ui/memory/labels/label.h"
#include "ui/sentence/sentence.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::sentence {
namespace {

using memory::testing::move_to;
using ui::testing::HeadlessWindow;

// Six points a byte keeps the expected places easy to read.
float six_per_byte(std::string_view text) { return 6.0f * static_cast<float>(text.size()); }
float w(std::string_view text) { return six_per_byte(text); }

const SentenceLine speed_slot{true, 266, 21, 275, 7, 11, 21};
const SentenceLine queue_slot{false, 242, 66, 297, 53, 5, 66};
const SentenceLine limits_first{true, 381, 77, 387, 64, 8, 77};
const SentenceLine limits_second{true, 381, 108, 387, 95, 11, 108};
const std::vector<SentenceControl> kb{{"kb", 50, 23}};
const std::vector<SentenceControl> files{{"files", 39, 23}};
const std::vector<SentenceControl> mb_hours{{"mb", 36, 20}, {"hours", 36, 20}};

SentenceLayout lay(std::string_view text, const std::vector<SentenceLine>& lines,
                   const std::vector<SentenceControl>& controls, float left = 6) {
    return sentence_layout(text, lines, controls, left, six_per_byte);
}

TEST(SentenceLayout, EnglishSlotsMatchTheFixedDialogs) {
    const SentenceLayout speed = lay("Maximum download speed for one file {kb} KBytes/sec", {speed_slot}, kb);
    ASSERT_EQ(speed.runs.size(), 2u);
    EXPECT_EQ(speed.runs[0].x + w("Maximum download speed for one file"), 266);
    EXPECT_EQ(speed.fields[0], (Rect{275, 7, 325, 30}));
    EXPECT_EQ(speed.runs[1].text, "KBytes/sec");
    EXPECT_EQ(speed.runs[1].x, 336);
    EXPECT_EQ(speed.runs[1].y, 21);

    // The blanks around the placeholder are not drawn.
    const SentenceLayout queue = lay("Download {files} files at the same time", {queue_slot}, files);
    ASSERT_EQ(queue.runs.size(), 2u);
    EXPECT_EQ(queue.runs[0].text, "Download");
    EXPECT_EQ(queue.runs[0].x, 242);
    EXPECT_EQ(queue.fields[0].x0, 297);  // 242 + 48 + 3 is less than the field column
    EXPECT_EQ(queue.runs[1].text, "files at the same time");
    EXPECT_EQ(queue.runs[1].x, 297 + 39 + 5);

    const SentenceLayout limits =
        lay("Download no more than {mb} MBytes\nevery {hours} hours", {limits_first, limits_second}, mb_hours);
    EXPECT_EQ(limits.fields[0], (Rect{387, 64, 423, 84}));
    EXPECT_EQ(limits.fields[1], (Rect{387, 95, 423, 115}));
    ASSERT_EQ(limits.runs.size(), 4u);
    EXPECT_EQ(limits.runs[2].x + w("every"), 381);
    EXPECT_EQ(limits.runs[3].y, 108);
}

TEST(SentenceLayout, TranslationsThatMoveFieldsAndLines) {
    // A field first stands at the field column, the words after it.
    const SentenceLayout first = lay("{kb} KB/s at most", {speed_slot}, kb);
    EXPECT_EQ(first.fields[0].x0, 275);
    ASSERT_EQ(first.runs.size(), 1u);
    EXPECT_EQ(first.runs[0].x, 336);

    // Both fields on one line: the second at the cursor; the second slot stays empty.
    const SentenceLayout one_line = lay("at most {mb} MB every {hours} h", {limits_first, limits_second}, mb_hours);
    EXPECT_EQ(one_line.fields[0].x0, 387);
    EXPECT_EQ(one_line.fields[1], (Rect{387 + 36 + 8 + w("MB every") + 8, 64, 387 + 36 + 8 + w("MB every") + 8 + 36, 84}));
    for (const SentenceRun& run : one_line.runs) EXPECT_EQ(run.y, 77) << run.text;

    // A third line continues the second slot's line.
    const SentenceLayout three = lay("a {mb}\nb {hours}\nc", {limits_first, limits_second}, mb_hours);
    ASSERT_EQ(three.runs.size(), 3u);
    EXPECT_EQ(three.runs[2].text, "c");
    EXPECT_EQ(three.runs[2].x, three.fields[1].x1 + 11);
    EXPECT_EQ(three.runs[2].y, 108);

    // A dropped {hours} is placed after the last piece laid out.
    const SentenceLayout dropped = lay("no more than {mb} MB\nevery few hours", {limits_first, limits_second}, mb_hours);
    const float every_x = 381 - w("every few hours");
    EXPECT_EQ(dropped.fields[1], (Rect{every_x + w("every few hours") + 11, 95, every_x + w("every few hours") + 47, 115}));

    // A line feed at the end gives an empty line; a carriage return is trimmed.
    const SentenceLayout crlf = lay("no more than {mb} MB\r\nevery {hours} hours\n", {limits_first, limits_second}, mb_hours);
    EXPECT_EQ(crlf.runs[1].text, "MB");
}

TEST(SentenceLayout, BracesAndRoomAndMissingSlots) {
    const SentenceLayout braces = lay("use {x} and {kb} {files}", {speed_slot}, kb);
    ASSERT_EQ(braces.runs.size(), 2u);
    EXPECT_EQ(braces.runs[0].text, "use {x} and");
    EXPECT_EQ(braces.runs[1].text, "{files}");

    // A right-aligned first piece wider than its room starts at left, and
    // the line's first field stands 3 points after it.
    const std::string long_words(60, 'w');
    const SentenceLayout wide = lay(long_words + " {kb}", {speed_slot}, kb, 6);
    EXPECT_EQ(wide.runs[0].x, 6);
    EXPECT_EQ(wide.fields[0].x0, 6 + w(long_words) + 3);

    // No slot at all: nothing is drawn, the fields go from (0, 0) on.
    const SentenceLayout none = lay("every {hours} {mb}", {}, mb_hours);
    EXPECT_TRUE(none.runs.empty());
    EXPECT_EQ(none.fields[0], (Rect{0, 0, 36, 20}));
    EXPECT_EQ(none.fields[1], (Rect{44, 0, 80, 20}));

    // Text only: every field at the end position.
    const SentenceLayout text_only = lay("plain words", {queue_slot}, files);
    EXPECT_EQ(text_only.fields[0].x0, 242 + w("plain words") + 5);
    EXPECT_EQ(text_only.fields[0].y0, 53);
}

class SentencePass : public edit::testing::EditTest {
protected:
    HeadlessWindow window{600, 200};
    std::optional<std::string> tip;
    std::vector<Rect> rects;
    void run(std::string_view text, const SentenceLine& slot) {
        frame_of(window, [&](memory::WidgetUi& ui) {
            rects = winui::sentence_b(ui, text, {slot}, kb);
            tip = ui.memory().tip ? std::optional(ui.memory().tip->text) : std::nullopt;
        });
    }
};

TEST_F(SentencePass, ACutRunShowsItsWholeTextAsATip) {
    const std::string tail = "KBytes/sec and a good many more words than the window has room for at all";
    const std::string text = "Maximum speed {kb} " + tail;
    run(text, speed_slot);
    EXPECT_FALSE(tip);
    window.push(move_to(400, 16));
    run(text, speed_slot);
    window.advance(std::chrono::milliseconds(600));
    run(text, speed_slot);
    EXPECT_EQ(tip, tail);

    bool cut_drawn = false;
    for (const auto& item : record) cut_drawn |= item.kind == "text" && item.text.ends_with("...");
    EXPECT_TRUE(cut_drawn);
}

TEST_F(SentencePass, RightToLeftMirrorsTheRects) {
    i18n::set_ui_language("fa");
    frame_of(window, [&](memory::WidgetUi& ui) {
        widgets::MirrorScope frame(0, 600);
        rects = winui::sentence_c(ui, "Maximum download speed for one file {kb} KBytes/sec", {speed_slot}, kb, false);
    });
    i18n::set_ui_language("en");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (Rect{600 - 325, 7, 600 - 275, 30}));
}

}  // namespace
}  // namespace harvel::ui::sentence

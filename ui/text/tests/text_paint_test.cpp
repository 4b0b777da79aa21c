// Placing painted text on whole points, mirroring labels, and the text-fit
// audit's lines.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "testing/temp_folder.h"
#include "ui/text/tests/text_support.h"
#include "ui/text/text_paint.h"

namespace harvel::ui::text {
namespace {

// The rule is round(y + 1 − baseline). Row two gives 10.6 + 1 − 11.3 = 0.3, hence 0; row four
// gives −2.5, which std::round takes away from zero to −3, so a rounding that goes to even or
// upwards would fail here.
TEST(TextPaint, FirstBaselineLandsOnePointBelowYOnWholePoints) {
    struct Case {
        float y;
        float baseline;
        float top;
    };
    const Case cases[] = {{10, 11.3f, 0}, {10.6f, 11.3f, 0}, {10, 9, 2}, {-3.5f, 0, -3}};
    for (const auto& c : cases) EXPECT_EQ(text_top(c.y, c.baseline), c.top) << c.y;
}

TEST(TextPaint, LabelInsideAMirrorFrameEndsWhereItsStartWouldBeMirrored) {
    auto engine = testing::system_engine("en");
    ASSERT_NE(engine, nullptr);
    std::vector<GlyphQuad> quads;
    // Handing the canvas its own audit keeps paint_text from falling back to FitAudit::process().
    FitAudit off(std::nullopt);
    TextCanvas canvas{.engine = engine.get(), .quads = &quads, .clip = {0, 0, 300, 100}, .audit = &off};
    const Font font{"tahoma", 8};
    const float width = engine->text_width(font, "Completed");

    const TextRect plain = label_at(canvas, font, 10.4f, 5, "Completed", 0xffffffffu, std::nullopt);
    EXPECT_EQ(plain.x0, 10);
    EXPECT_FLOAT_EQ(plain.x1, 10 + width);

    // glyph_quads appends to the vector, so without this clear front() below would still be a quad
    // of the plain label.
    quads.clear();
    const TextRect mirrored = label_at(canvas, font, 10, 5, "Completed", 0xffffffffu, 300.0f);
    // 300 − 10 − width, then on a whole point as every painted text.
    EXPECT_FLOAT_EQ(mirrored.x0, std::round(290 - width));
    EXPECT_FLOAT_EQ(mirrored.x1, mirrored.x0 + width);
    // Rounding the left edge moves the label by at most half a point, so its right edge stays that
    // close to 300 − 10.
    EXPECT_NEAR(mirrored.x1, 290, 0.5);
    ASSERT_FALSE(quads.empty());
    // A glyph's image may start slightly left of its pen position, hence the point of slack.
    EXPECT_GE(quads.front().x0, mirrored.x0 - 1);
}

TEST(TextPaint, EmptyTextPaintsNothingButKeepsItsPlace) {
    auto engine = testing::system_engine("en");
    ASSERT_NE(engine, nullptr);
    std::vector<GlyphQuad> quads;
    FitAudit off(std::nullopt);
    TextCanvas canvas{.engine = engine.get(), .quads = &quads, .clip = {0, 0, 100, 100}, .audit = &off};
    // The left edge rounds from 7.6 to 8, and an empty line has no width, so both edges of the
    // returned rectangle are 8.
    const TextRect r = paint_text(canvas, 7.6f, 3, layout_line(*engine, Font{"tahoma", 8}, "", 1), 1);
    EXPECT_TRUE(quads.empty());
    EXPECT_EQ(r.x0, 8);
    EXPECT_EQ(r.x1, 8);
}

// Gives each test a log path in its own temporary folder, with helpers to build records and read
// the log back.
class Audit : public ::testing::Test {
protected:
    // Splits the log at newlines. Text after the last newline is not returned, so an entry counts
    // only once its line is ended.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::string all = harvel::testing::read_file(file), line;
        for (char c : all) {
            if (c == '\n') out.push_back(std::exchange(line, {})); else line += c;
        }
        return out;
    }
    // Language, window, layer and clip are fixed, so records differ only in text, rectangle and
    // frame. The clip spans 0..100 across and 0..50 down, which the numbers in the tests are
    // measured against.
    AuditedText text(std::string_view s, TextRect r, std::uint64_t frame = 1) const {
        return {.language = "fa", .window = 7, .frame = frame, .layer = 0, .rect = r,
                .clip = {0, 0, 100, 50}, .text = s};
    }
    harvel::testing::TempFolder temp;
    // Must stay declared after temp, because members are initialised in declaration order and this
    // one calls temp.path().
    std::filesystem::path file = temp.path() / "fit.log";
};

// The first text ends at 101.5, 1.5 points past the clip, and is reported with its end rounded to
// 102 and its newline shown as a slash. The second ends 0.9 past and is let through. Three frames
// still give one line, added after what the file already held.
TEST_F(Audit, ClippedTextIsWrittenOnceAndASmallExcessNever) {
    harvel::testing::write_file(file, "earlier run\n");
    {
        // The inner block ends the audit before lines() reads the file, so the check does not
        // depend on when the audit writes.
        FitAudit audit(file);
        ASSERT_TRUE(audit.active());
        for (std::uint64_t frame = 1; frame <= 3; ++frame) {
            audit.record(text("Start all\ndownloads", {60, 0, 101.5f, 12}, frame));
            audit.record(text("Fits nearly", {0, 20, 100.9f, 32}, frame));
        }
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{"earlier run",
                                                 "fa\t60..102 in 0..100\tStart all / downloads"}));
}

TEST_F(Audit, PaintedTextsReachTheAuditWithTheirCoveredRectangle) {
    auto engine = testing::system_engine("en");
    ASSERT_NE(engine, nullptr);
    {
        FitAudit audit(file);
        std::vector<GlyphQuad> quads;
        TextCanvas canvas{.engine = engine.get(), .quads = &quads, .clip = {0, 0, 20, 50},
                          .window = 1, .frame = 1, .audit = &audit};
        label_at(canvas, Font{"tahoma", 8}, 2, 2, "A caption far too long", 1, std::nullopt);
        // A clip without area means unclipped: paint_text then passes the covered rectangle as the
        // clip, so this text can't stick out and adds no line.
        TextCanvas unclipped{.engine = engine.get(), .quads = &quads, .clip = {}, .audit = &audit};
        label_at(unclipped, Font{"tahoma", 8}, 2, 30, "Anywhere at all", 1, std::nullopt);
    }
    const auto written = lines();
    ASSERT_EQ(written.size(), 1u);
    // The right edge depends on the width of the installed font, so only the text before and after
    // that number is compared.
    EXPECT_TRUE(written[0].starts_with("en\t2..")) << written[0];
    EXPECT_TRUE(written[0].ends_with(" in 0..20\tA caption far too long")) << written[0];
}

TEST_F(Audit, NewFileIsPrivate) {
    FitAudit audit(file);
    struct stat st {};
    // The file has to exist as soon as the audit is constructed, since nothing has been recorded
    // yet.
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The parent folder does not exist, so the log can't be opened and the audit has to stay
    // inactive instead of failing.
    EXPECT_FALSE(FitAudit(temp.path() / "missing" / "fit.log").active());
}

TEST_F(Audit, OverlappingTextsAreWrittenOnceEarlierFirst) {
    {
        FitAudit audit(file);
        for (std::uint64_t frame = 1; frame <= 2; ++frame) {
            audit.record(text("Name", {0, 0, 30, 10}, frame));
            audit.record(text("Name", {0, 0, 30, 10}, frame));  // itself: never
            audit.record(text("Size", {27, 4, 50, 14}, frame));  // 3 across, 6 of 10 down
            audit.record(text("Type", {48, 0, 70, 10}, frame));  // 2 across: not enough
        }
        // The frame number matters: in frame 2 this rectangle would lie exactly on that of Name.
        audit.record(text("Type", {0, 0, 30, 10}, 3));  // a new frame forgets the old texts
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{"fa\toverlap\tName | Size"}));
}

// Address ends at 52 while the box starts at 50, so two points of it are covered. OK keeps 12
// points on both sides of its button, but Download Now has only 0.5 on the left and 1 on the
// right. The flag given to record_box is true for the two buttons and false for the field.
TEST_F(Audit, TextsThatABoxCutsAndCaptionsAtTheirButtonsSideAreWrittenOnce) {
    {
        FitAudit audit(file);
        for (std::uint64_t frame = 1; frame <= 2; ++frame) {
            // A label painted before the field that covers its last letter.
            audit.record(text("Address", {10, 5, 52, 17}, frame));
            audit.record_box("fa", 7, frame, {50, 2, 95, 20}, false);
            // The field's own text and a label beside it with a point to spare.
            audit.record(text("http://host/", {54, 5, 90, 17}, frame));
            audit.record(text("Login", {10, 25, 49, 37}, frame));
            // A caption with room on both sides, and one that fills its button.
            audit.record_box("fa", 7, frame, {0, 40, 40, 60}, true);
            audit.record(text("OK", {12, 44, 28, 56}, frame));
            audit.record_box("fa", 7, frame, {50, 40, 90, 60}, true);
            audit.record(text("Download Now", {50.5f, 44, 89, 56}, frame));
        }
        // Another window's box cuts nothing here.
        audit.record_box("fa", 8, 3, {0, 0, 100, 50}, false);
        audit.record(text("Address", {10, 5, 52, 17}, 3));
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{"fa\tcut by a box\tAddress", "fa\tat its button's edge\tDownload Now"}));
}

}  // namespace
}  // namespace harvel::ui::text

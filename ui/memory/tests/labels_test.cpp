// Labels and captions: the last caption names the control beside or
// below it once, only when short; the cut rules and their halving search;
// captions' screen-reader names; the two button-row layouts and the
// layout helpers' mirror, spinner and glide cases.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/naming/unicode_text.h"
#include "i18n/ui_locale.h"
#include "memory_support.h"
#include "ui/memory/labels/access_keys.h"
#include "ui/memory/labels/elide.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/labels/layout_helpers.h"
#include "ui/memory/labels/row_layout.h"
#include "ui/theme/colour.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::memory {
namespace {

using namespace testing;

class Labels : public MemoryTest {};

// Ten points a character (bytes here: the tests' texts are ASCII).
float ten_a_character(std::string_view text) { return 10.0f * static_cast<float>(text.size()); }

TEST_F(Labels, EightyCharactersAreRememberedEightyOneAreNot) {
    ui::testing::HeadlessWindow window(900, 200);
    engine();
    struct Case {
        std::string text;
        bool named;
    };
    const Case cases[] = {{"  " + std::string(80, 'x') + " ", true}, {std::string(81, 'x'), false}, {"    ", false}};
    for (const Case& c : cases) {
        std::optional<std::string> name;
        frame(window, [&](WidgetUi& ui) {
            winui::label(ui, 10, 10, c.text, theme::black);
            name = winui::last_caption_for(ui, {10, 30, 200, 50});
        });
        EXPECT_EQ(name.has_value(), c.named) << c.text.size();
    }
}

TEST_F(Labels, ACaptionNamesTheControlBesideOrBelowItOnce) {
    ui::testing::HeadlessWindow window(600, 300);
    engine();
    struct Case {
        const char* caption;
        std::function<Rect(const Rect&)> control;  // from the caption's rectangle
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"Name:", [](const Rect& l) { return Rect{l.x1 + 8, l.y0 - 3, l.x1 + 200, l.y1 + 3}; }, "Name"},
        {"&Folder::", [](const Rect& l) { return Rect{l.x1 + 8, l.y0 - 3, l.x1 + 200, l.y1 + 3}; }, "Folder"},
        {"Folder:", [](const Rect& l) { return Rect{l.x0, l.y1 + 2, l.x0 + 200, l.y1 + 23}; }, "Folder"},
        {"Folder:", [](const Rect& l) { return Rect{l.x0, l.y1 + 30, l.x0 + 200, l.y1 + 51}; }, std::nullopt},
        {"Name:", [](const Rect& l) { return Rect{l.x1 + 8, l.y1 + 40, l.x1 + 200, l.y1 + 61}; }, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<std::string> first, second;
        frame(window, [&](WidgetUi& ui) {
            const Rect caption = winui::label(ui, 10, 100, c.caption, theme::black);
            const Rect control = c.control(caption);
            first = winui::last_caption_for(ui, control);
            second = winui::last_caption_for(ui, Rect{control.x0 + 230, control.y0, control.x1 + 230, control.y1});
        });
        EXPECT_EQ(first, c.name) << c.caption;
        EXPECT_FALSE(second) << "only the first control takes it";
    }
    // A caption of the last pass names nothing.
    Rect caption;
    frame(window, [&](WidgetUi& ui) { caption = winui::label(ui, 10, 100, "Name:", theme::black); });
    std::optional<std::string> late;
    frame(window, [&](WidgetUi& ui) { late = winui::last_caption_for(ui, {caption.x1 + 8, caption.y0, 300, caption.y1}); });
    EXPECT_FALSE(late);
}

TEST_F(Labels, ElideCutsWithThreeFullStops) {
    struct Case {
        const char* text;
        float maximum;
        const char* shown;
    };
    const Case cases[] = {
        {"abcdef", 60, "abcdef"},
        {"abcdef", 55, "ab..."},
        {"abcdef", 29, "..."},
        {"abcdef", 0, "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(winui::elide(ten_a_character, c.text, c.maximum), c.shown);
}

TEST_F(Labels, ElideClosesTheIsolateItCutsThrough) {
    // A Persian size: its number in a left-to-right isolate. Ten points a
    // character, the isolates' marks nothing.
    const auto measure = [](std::string_view text) {
        float width = 0;
        for (std::size_t at = 0; at < text.size(); at += engine::utf8_char_at(text, at).size)
            if (const std::string_view c = text.substr(at, 3); c < "\u2066" || c > "\u2069") width += 10;
        return width;
    };
    const std::string size = "\u2066۱۱۴٫۹۸\u2069 گیگابایت";
    struct Case {
        float maximum;
        std::string shown;
    };
    const Case cases[] = {
        // Cut inside the number: the isolate closed before the mark, which
        // so stands at the sentence's end (left), not after the digits.
        {80, "\u2066۱۱۴٫۹\u2069..."},
        {30, "\u2066\u2069..."},
        // Cut after it: nothing to close.
        {100, "\u2066۱۱۴٫۹۸\u2069 ..."},
        {150, size},
    };
    for (const Case& c : cases) EXPECT_EQ(winui::elide(measure, size, c.maximum), c.shown) << c.maximum;
    // A Latin file name as a whole cell of a Persian list is cut at its own end.
    EXPECT_EQ(winui::elide(measure, "\u2068abcdef\u2069", 55), "\u2068ab...\u2069");
}

TEST_F(Labels, TheHalvingSearchMeasuresFewTexts) {
    for (std::size_t n : {1u, 2u, 7u, 100u, 1000u}) {
        for (float room : {0.0f, 35.0f, 5.0f * static_cast<float>(n), 10.0f * static_cast<float>(n) - 1}) {
            int measured = 0;
            const auto counting = [&](std::string_view text) {
                ++measured;
                return ten_a_character(text);
            };
            winui::elide(counting, std::string(n, 'x'), room);
            EXPECT_LE(measured, std::log2(static_cast<double>(n)) + 2) << n << " characters in " << room;
        }
    }
    int measured = 0;
    winui::elide([&](std::string_view t) { return ++measured, ten_a_character(t); }, "fits", 40);
    EXPECT_EQ(measured, 1) << "a text that fits is measured once";
}

TEST_F(Labels, SingleLineLabelsReportChanges) {
    ui::testing::HeadlessWindow window(600, 200);
    engine();
    winui::LabelResult broken, fits, cut;
    frame(window, [&](WidgetUi& ui) {
        broken = winui::single_line_label(ui, 10, 10, "a\r\nb", theme::black, 500);
        fits = winui::single_line_label(ui, 10, 30, "Downloads", theme::black, 500);
        cut = winui::single_line_label(ui, 10, 50, "A long name of a file that does not fit", theme::black, 60);
    });
    EXPECT_TRUE(broken.changed) << "a line break is always a change";
    EXPECT_FALSE(fits.changed);
    EXPECT_TRUE(cut.changed);
    EXPECT_LE(cut.rect.x1, 70.5f);
    EXPECT_EQ(winui::one_line("a\r\nb\nc\rd"), "a b c d");
}

// Placed labels, measured in the body font: a fitted label moves left into
// free room before it is cut, a right label ends one point past its edge,
// and a button at the right grows leftwards for its caption.
TEST_F(Labels, LabelsPlacedByTheirWidths) {
    ui::testing::HeadlessWindow window(600, 200);
    engine();
    const std::string text = "Downloaded so far";
    frame(window, [&](WidgetUi& ui) {
        const float width = winui::body_text_width(ui, text);
        ASSERT_GT(width, 40);
        EXPECT_EQ(winui::fitted_label_x(ui, 100, text, 100 + width + 5, std::nanf("")), 100) << "it fits: kept";
        EXPECT_NEAR(winui::fitted_label_x(ui, 100, text, 100 + width, std::nanf("")), 95, 0.01)
            << "moved left to end 5 points before the edge";
        EXPECT_EQ(winui::fitted_label_x(ui, 100, text, 100 + width, 98), 98) << "the left limit holds it";

        const winui::LabelResult right = winui::right_label(ui, 300, 60, text, theme::black, 0);
        EXPECT_FALSE(right.changed);
        EXPECT_NEAR(right.rect.x1, 301, 1.0);
        const winui::LabelResult cut = winui::right_label(ui, 300, 80, text, theme::black, 280);
        EXPECT_TRUE(cut.changed);
        EXPECT_GE(cut.rect.x0, 279.5f);

        // The key's underline starts after the prefix and spans the key.
        const auto [first, last] = winui::access_key_span(ui, winui::body_font(), "Folder", 2, 10);
        EXPECT_NEAR(first, 10 + winui::body_text_width(ui, "Fo"), 0.01);
        EXPECT_NEAR(last + 1 - first, winui::body_text_width(ui, "l"), 0.01);
    });
}

TEST_F(Labels, AccessNamesAndMarks) {
    EXPECT_EQ(winui::access_name("Save && &Close"), "Save & Close");
    const winui::MarkedCaption marked = winui::strip_marks("Save && &Close");
    EXPECT_EQ(marked.text, "Save & Close");
    EXPECT_EQ(marked.key_index, 7u);
    EXPECT_FALSE(winui::strip_marks("Plain").key_index);
    EXPECT_EQ(winui::strip_marks("&Name:").key_index, 0u);
    // A name filled into a marked caption keeps its '&' and takes no key.
    const winui::MarkedCaption filled = winui::strip_marks("Q&&A " + winui::escape_marks("R&D&") + " &password:");
    EXPECT_EQ(filled.text, "Q&A R&D& password:");
    EXPECT_EQ(filled.key_index, 9u);
}

TEST_F(Labels, ButtonRowLayout) {
    // "Wide" wants 59 + 16 points, every other caption 20 + 16.
    const auto measure = [](std::string_view caption) { return caption == "Wide" ? 59.0f : 20.0f; };
    const std::vector<winui::ButtonRowItem> two{{"Wide", 75}, {"Small", 60}};
    EXPECT_EQ(winui::button_row_layout(measure, 400, 6, two, 200),
              (std::vector<winui::Span>{{259, 75}, {340, 60}}));
    // The archive password prompt's row.
    const std::vector<winui::ButtonRowItem> prompt{{"Extract", 73}, {"Cancel", 73}};
    EXPECT_EQ(winui::button_row_layout(measure, 369, 8, prompt, 160),
              (std::vector<winui::Span>{{215, 73}, {296, 73}}));
    EXPECT_EQ(winui::button_row_layout(measure, 369, 8, {{"One", 90}}, 160), (std::vector<winui::Span>{{279, 90}}));
    EXPECT_TRUE(winui::button_row_layout(measure, 369, 8, {}, 160).empty());
    // A caption wider than the maximum is held to it.
    const auto wide = [](std::string_view) { return 300.0f; };
    EXPECT_EQ(winui::button_row_layout(wide, 369, 8, {{"Long", 73}}, 160), (std::vector<winui::Span>{{209, 160}}));
}

TEST_F(Labels, FitRowEndsItemsAtTheirPreferredEdges) {
    // Room enough: each ends at p + c with its clamped width.
    const std::vector<winui::FitItem> roomy{{10, 80, 60}, {100, 80, 70}, {200, 80, 70}};
    EXPECT_EQ(winui::fit_row(roomy, 8, 0, 200),
              (std::vector<winui::Span>{{10, 80}, {100, 80}, {200, 80}}));
    // A wide middle item pushes its predecessor left, never before start x.
    const std::vector<winui::FitItem> pushed{{10, 80, 60}, {100, 80, 150}, {260, 80, 70}};
    const auto spans = winui::fit_row(pushed, 8, 0, 200);
    EXPECT_EQ(spans[0], (winui::Span{0, 80})) << "starts at start x, keeps its width";
    EXPECT_EQ(spans[1], (winui::Span{88, 150})) << "after its predecessor and their spacing";
    EXPECT_EQ(spans[2], (winui::Span{260, 80}));
    EXPECT_TRUE(winui::fit_row({}, 8, 0, 200).empty());
}

// Ten points short: the one-point cuts go to the items with the most room
// above their natural widths, then the later item on ties.
TEST_F(Labels, FitRowTenPointsShort) {
    // Widths 100 + 100 and a spacing of 10 from start x 10 to 210: 10 short.
    // The first has 20 points above its natural width, the second 10.
    const std::vector<winui::FitItem> shrink{{0, 100, 80}, {110, 100, 90}};
    const auto cut = winui::fit_row(shrink, 10, 10, 200);
    EXPECT_EQ(cut[0], (winui::Span{10, 90}));
    EXPECT_EQ(cut[1], (winui::Span{110, 100}));
    const std::vector<winui::FitItem> tie{{0, 100, 90}, {110, 100, 90}};
    const auto tied = winui::fit_row(tie, 10, 10, 200);
    EXPECT_EQ(tied[0].width, 95);
    EXPECT_EQ(tied[1].width, 95) << "ties alternate, the later one first";

    // Natural widths above the bases: captions are cut, widest first, to
    // the room there is (148 − 8 = 140 for 164 wanted).
    const std::vector<winui::FitItem> captions{{0, 70, 80}, {78, 70, 84}};
    const auto tight = winui::fit_row(captions, 8, 0, 200);
    EXPECT_EQ(tight[0].width, 70);
    EXPECT_EQ(tight[1].width, 70);
    EXPECT_EQ(tight[1].x, 78);
}

TEST_F(Labels, LayoutHelpers) {
    EXPECT_EQ(winui::mirror_rects({{10, 0, 30, 5}})[0], (Rect{10, 0, 30, 5})) << "no frame: unchanged";
    i18n::set_ui_language("fa");
    {
        widgets::MirrorScope frame(0, 100);
        EXPECT_EQ(winui::mirror_rects({{10, 0, 30, 5}})[0], (Rect{70, 0, 90, 5}));
    }
    i18n::set_ui_language("en");

    const auto spinner = winui::spinner_points({50, 50}, 10, 0, 0, 24, 24);
    ASSERT_EQ(spinner.size(), 25u);
    EXPECT_NEAR(spinner.front().x, 60, 1e-4);
    EXPECT_NEAR(spinner.front().y, 50, 1e-4);
    EXPECT_NEAR(spinner.back().x, 50, 1e-3);  // three quarters round
    EXPECT_NEAR(spinner.back().y, 40, 1e-3);

    EXPECT_EQ(winui::label_column_width(ten_a_character, {{"Size", 135}, {"Status long text", 90}}, 135), 135);
    EXPECT_EQ(winui::label_column_width(ten_a_character, {{"Downloaded so far", 135}}, 135), 170 + 39);
    EXPECT_EQ(winui::line_max_widths({1, 5}, {3, std::nanf("")}), (std::vector<float>{3, 5}));
}

}  // namespace
}  // namespace harvel::ui::memory

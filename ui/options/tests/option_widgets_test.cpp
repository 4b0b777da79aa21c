// The pages' building blocks without a display: the OK / Cancel pair's
// answers (a disabled OK takes neither Enter nor a click, Escape and
// Cancel still cancel), a group caption too wide for its box cut with the
// frame's gap following it, a translated title ending where the English
// one ends, and the folder text.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "i18n/catalog.h"
#include "i18n/ui_locale.h"
#include "memory_support.h"
#include "ui/memory/labels/label.h"
#include "ui/options/option_widgets.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::options {
namespace {

using namespace memory::testing;

class OptionWidgets : public MemoryTest {
protected:
    ui::testing::HeadlessWindow window{300, 118};
    std::function<void(memory::WidgetUi&)> body;
    widgets::PaintRecord record;
    // One frame with what it painted kept in `record`.
    void run() {
        text::TextEngine* text_engine = &engine();
        window.advance(std::chrono::milliseconds(100));
        window.frame([&](host::Ui& ui) {
            text_engine->set_pixels_per_point(ui.window().pixels_per_point);
            text_engine->begin_frame();
            record.clear();
            memory::WidgetUi widget_ui(ui, text_engine, &record);
            body(widget_ui);
        });
    }
    void press_key(Key key) { tap(window, key, [this] { run(); }); }
    void click_at(float x, float y) { memory::testing::click_at(window, x, y, [this] { run(); }, true); }
};

TEST_F(OptionWidgets, TheOkCancelPairAnswersByItsRules) {
    struct Case {
        bool enabled;
        std::optional<Key> key;
        std::optional<float> click_x;  // OK at 134, Cancel at 215
        PairAnswer answer;
    };
    const Case cases[] = {
        {true, Key::Enter, std::nullopt, PairAnswer::ok},     {false, Key::Enter, std::nullopt, PairAnswer::nothing},
        {false, Key::Escape, std::nullopt, PairAnswer::cancel}, {true, Key::Escape, std::nullopt, PairAnswer::cancel},
        {true, std::nullopt, 150.0f, PairAnswer::ok},          {false, std::nullopt, 150.0f, PairAnswer::nothing},
        {false, std::nullopt, 240.0f, PairAnswer::cancel},
    };
    for (const Case& c : cases) {
        PairAnswer answer = PairAnswer::nothing;
        bool seen = false;
        body = [&](memory::WidgetUi& ui) {
            const PairAnswer now = ok_cancel(ui, 0, 0, 134, 89, c.enabled);
            if (now != PairAnswer::nothing && !seen) {
                answer = now;
                seen = true;
            }
        };
        run();
        if (c.key) press_key(*c.key);
        else click_at(*c.click_x, 99);
        run();
        EXPECT_EQ(answer, c.answer) << c.enabled << " " << (c.click_x ? *c.click_x : -1);
    }
}

TEST_F(OptionWidgets, AGroupCaptionTooWideIsCutAndTheGapFollowsIt) {
    const std::string caption = "A caption far too long for the narrow group box it names";
    body = [&](memory::WidgetUi& ui) { group_box(ui, 0, 0, 10, 20, 120, 60, caption); };
    run();
    const widgets::PaintRecord painted = record;
    std::string shown;
    for (const auto& item : painted)
        if (item.kind == "text") shown = item.text;
    ASSERT_TRUE(shown.ends_with("...")) << shown;
    float shown_width = 0;
    body = [&](memory::WidgetUi& ui) { shown_width = memory::winui::body_text_width(ui, shown); };
    run();
    EXPECT_LE(shown_width, 120 - 18);
    // The top edge: from the frame's left to left + 7, then after left + 11 + the caption.
    const theme::Colour line = theme::active_palette().group_line;
    std::vector<widgets::Rect> top_edge;
    for (const auto& item : painted)
        if (item.kind == "box" && item.colour == line && item.rect.y0 == 20 && item.rect.y1 == 21)
            top_edge.push_back(item.rect);
    ASSERT_EQ(top_edge.size(), 2U);
    EXPECT_EQ(top_edge[0].x1, 10 + 7);
    // Painted boxes stand on whole pixels.
    EXPECT_NEAR(top_edge[1].x0, 10 + 11 + shown_width + 1, 0.5f);
}

TEST_F(OptionWidgets, ATranslatedTitleEndsWhereTheEnglishOneEnds) {
    const std::string english = "Connections and Limits";
    i18n::apply_ui_locale(i18n::pseudo_locale);
    widgets::Rect drawn, plain;
    float english_width = 0;
    body = [&](memory::WidgetUi& ui) {
        drawn = anchored_title(ui, memory::winui::body_font(), 200, 69, english);
        english_width = ui.text_width(memory::winui::body_font(), english);
    };
    run();
    i18n::set_ui_language("en");
    body = [&](memory::WidgetUi& ui) { plain = anchored_title(ui, memory::winui::body_font(), 200, 69, english); };
    run();
    EXPECT_LT(drawn.x0, plain.x0);
    EXPECT_NEAR(drawn.x1, plain.x1, 1.5f);
}

TEST(FolderText, EndsWithOneSlash) {
    EXPECT_EQ(folder_text("/home/ann/Downloads"), "/home/ann/Downloads/");
    EXPECT_EQ(folder_text("/home/ann/Downloads/"), "/home/ann/Downloads/");
    EXPECT_EQ(folder_text("/"), "/");
}

}  // namespace
}  // namespace harvel::ui::options

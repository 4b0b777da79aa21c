// The toolbar's row fitted to the window's width without a display: the
// cap the halving search finds, slots never under 66 points (81 with a
// drop-down part), cut captions, and the row running past a window too
// narrow for eleven minimum buttons; in English and with long translations.

#include <gtest/gtest.h>

#include <algorithm>

#include "memory_support.h"
#include "ui/main/toolbar/toolbar_layout.h"
#include "ui/memory/labels/label.h"

namespace harvel::ui::chrome {
namespace {

using namespace memory::testing;

std::vector<ToolbarButton> all_buttons() {
    std::array<bool, toolbar_button_count> enabled{};
    enabled.fill(true);
    return toolbar_buttons(enabled);
}

std::vector<std::string> english() {
    return {toolbar_captions().begin(), toolbar_captions().end()};
}

// Each caption three times as long, as translations into some languages run.
std::vector<std::string> long_pseudo() {
    std::vector<std::string> texts;
    for (std::string_view caption : toolbar_captions())
        texts.push_back("[" + std::string(caption) + " " + std::string(caption) + " " + std::string(caption) + "]");
    return texts;
}

float row_end(const std::vector<ToolbarPlace>& places) {
    return places.back().left + places.back().slot + places.back().extra;
}

TEST(ChromeToolbarFit, SixPointsACharacterGivesTheHandWorkedCap) {
    const auto measure = [](std::string_view text) { return 6.0f * static_cast<float>(text.size()); };
    const auto buttons = all_buttons();
    const auto captions = english();
    // Natural widths: 798 points of slots and 45 of drop-down parts.
    EXPECT_FALSE(toolbar_cap(toolbar_label_widths(captions, buttons, measure), 843));
    // At 822 only "Delete Completed" (108) shrinks: 735 + cap ≤ 822, and the
    // first halving lands on 87 exactly.
    const auto places = toolbar_layout(buttons, 0, 822, measure, captions);
    EXPECT_EQ(places[6].slot, 87);
    EXPECT_TRUE(places[6].cut);
    EXPECT_EQ(places[6].shown, "Delete Co...");
    EXPECT_EQ(row_end(places), 822);
    // At 821 the search stays just under 86.
    EXPECT_EQ(toolbar_layout(buttons, 0, 821, measure, captions)[6].slot, 85);
    EXPECT_EQ(places[1].slot + places[1].extra, 93) << "Add Torrent keeps its natural width";
    EXPECT_EQ(places[1].left, 66);
}

struct FitCase {
    const char* what;
    bool translated;
    float width;
};

class ToolbarFit : public MemoryTest {};

TEST_F(ToolbarFit, EveryWidthInEnglishAndLongTranslations) {
    const FitCase cases[] = {
        {"English at 1200", false, 1200}, {"English at 900", false, 900}, {"English at 700", false, 700},
        {"English at 500", false, 500},   {"long at 1200", true, 1200},   {"long at 900", true, 900},
        {"long at 700", true, 700},       {"long at 500", true, 500},
    };
    ui::testing::HeadlessWindow window(1200, 200);
    engine();
    frame(window, [&](memory::WidgetUi& ui) {
        const text::MeasureText measure = [&ui](std::string_view text) {
            return memory::winui::body_text_width(ui, text);
        };
        const auto buttons = all_buttons();
        for (const FitCase& c : cases) {
            const std::vector<std::string> captions = c.translated ? long_pseudo() : english();
            const auto widths = toolbar_label_widths(captions, buttons, measure);
            const auto cap = toolbar_cap(widths, c.width);
            const auto places = toolbar_layout(buttons, 10, c.width, measure, captions);
            bool all_minimal = true;
            for (std::size_t i = 0; i < places.size(); ++i) {
                const ToolbarPlace& place = places[i];
                const float least = toolbar_is_split(buttons[i].number) ? 81 : 66;
                EXPECT_GE(place.slot + place.extra, least) << c.what << " button " << i;
                EXPECT_EQ(place.slot, toolbar_slot(widths[i].width, cap.value_or(1e9f))) << c.what << " " << i;
                all_minimal = all_minimal && place.slot == toolbar_min_slot;
                EXPECT_EQ(place.cut, widths[i].width + 12 > place.slot) << c.what << " " << i;
                if (place.cut) {
                    EXPECT_TRUE(place.shown.ends_with("...")) << c.what << " " << place.shown;
                    EXPECT_LE(measure(place.shown), place.slot - 12) << c.what << " " << place.shown;
                    EXPECT_NE(place.shown, place.caption);
                } else {
                    EXPECT_EQ(place.shown, place.caption) << c.what;
                }
                if (i > 0) {
                    EXPECT_EQ(place.left, places[i - 1].left + places[i - 1].slot + places[i - 1].extra);
                }
            }
            const float end = row_end(places);
            if (!cap) {
                EXPECT_LE(end, 10 + c.width) << c.what << ": natural widths fit";
            } else if (all_minimal) {
                EXPECT_GT(end, 10 + c.width) << c.what << ": the row runs past the edge";
                EXPECT_EQ(*cap, 66) << c.what;
            } else {
                EXPECT_LE(end, 10 + c.width) << c.what;
                // One point more and the row would no longer fit.
                float wider = 0;
                for (const LabelWidth& w : widths) wider += toolbar_slot(w.width, *cap + 1) + w.extra;
                EXPECT_GT(wider, c.width) << c.what << ": the cap is the largest that fits";
            }
        }
        // The cases reach every outcome: natural, squeezed and overflowing.
        const auto english_widths = toolbar_label_widths(english(), buttons, measure);
        EXPECT_FALSE(toolbar_cap(english_widths, 1200));
        const auto narrow = toolbar_layout(buttons, 0, 500, measure, long_pseudo());
        EXPECT_GT(row_end(narrow), 500);
        const auto squeezed = toolbar_layout(buttons, 0, 1200, measure, long_pseudo());
        EXPECT_TRUE(std::any_of(squeezed.begin(), squeezed.end(), [](const ToolbarPlace& p) { return p.cut; }));
        EXPECT_LE(row_end(squeezed), 1200);
    });
}

}  // namespace
}  // namespace harvel::ui::chrome

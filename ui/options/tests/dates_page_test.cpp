// The "Dates and times" page without a display: the example of a record
// at a fixed time (the user's own way, and the system's way from glibc's
// en_US and de_DE data through LC_TIME), what the combo boxes show for a
// record (a hand-edited first weekday kept until a day is picked), the
// radio buttons' keyboard group, and the row labels right to left: ending
// at the mirrored x + 187, a long translation cut with its whole text on
// hover.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/options/options_state.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "memory_support.h"
#include "ui/options/dates_page.h"
#include "ui/options/regional_label.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::options {
namespace {

using namespace memory::testing;
using platform::DateOrder;
using platform::Regional;

constexpr platform::LocalDateTime evening{.year = 2026, .month = 3, .day = 21, .hour = 21, .minute = 41, .second = 5};

class SystemRegion : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) ::unsetenv(name);
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(SystemRegion, TheExampleWritesTheRecordAtTheGivenTime) {
    struct Case {
        const char* lc_time;
        Regional record;
        const char* shown;
    };
    const Case cases[] = {
        {"en_US.UTF-8", Regional{}, "03/21/2026 9:41:05 PM"},
        {"de_DE.UTF-8", Regional{}, "21/03/2026 21:41:05"},
        {"en_US.UTF-8", Regional{.custom = true, .order = DateOrder::Ymd, .clock24 = true, .week_start = 1},
         "2026-03-21 21:41:05"},
        {"de_DE.UTF-8", Regional{.custom = true, .order = DateOrder::Mdy, .clock24 = false, .week_start = 0},
         "03/21/2026 9:41:05 PM"},
    };
    for (const Case& c : cases) {
        ::setenv("LC_TIME", c.lc_time, 1);
        EXPECT_EQ(regional_example(c.record, evening), i18n::isolate_ltr(c.shown)) << c.lc_time;
    }
    // In Persian its numbers are in Persian digits, as the list's dates are.
    i18n::set_ui_language("fa");
    const std::string persian =
        regional_example(Regional{.custom = true, .order = DateOrder::Ymd, .clock24 = true, .week_start = 1}, evening);
    i18n::set_ui_language("en");
    EXPECT_EQ(persian, i18n::isolate_ltr("۲۰۲۶-۰۳-۲۱ ۲۱:۴۱:۰۵"));
}

TEST(RegionalChoicesShown, EachFieldShowsItsItemAndOtherWeekdaysShowSunday) {
    struct Case {
        Regional record;
        RegionalChoices shown;
    };
    const Case cases[] = {
        {{.custom = true, .order = DateOrder::Dmy, .clock24 = false, .week_start = 0}, {0, 0, 0}},
        {{.custom = false, .order = DateOrder::Mdy, .clock24 = true, .week_start = 1}, {1, 1, 1}},
        {{.custom = true, .order = DateOrder::Ymd, .clock24 = true, .week_start = 6}, {2, 1, 2}},
        {{.custom = true, .order = DateOrder::Ymd, .clock24 = true, .week_start = 3}, {2, 1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(regional_choices(c.record), c.shown) << int(c.record.week_start);
    EXPECT_EQ(week_start_of(0), 0);
    EXPECT_EQ(week_start_of(1), 1);
    EXPECT_EQ(week_start_of(2), 6);
}

class DatesPage : public MemoryTest {
protected:
    ui::testing::HeadlessWindow window{430, 506};
    app::options::OptionsState state = app::options::open_options_state(model::Settings{});
    bool mirrored = false;
    bool label_alone = false;  // the week's label without the page
    std::optional<std::string> tip;
    memory::winui::LabelResult long_label;

    void run() {
        engine();
        frame(window, [this](memory::WidgetUi& ui) {
            std::optional<widgets::MirrorScope> mirror;
            if (mirrored) mirror.emplace(0, 430);
            if (label_alone) {
                long_label = regional::row_label(ui, {.enabled = true, .x0 = 0, .y0 = 0}, 228, "First day of the week:");
            } else {
                dates_page(ui, state, 0, 0);
            }
            tip = ui.memory().tip ? std::optional(ui.memory().tip->text) : std::nullopt;
        });
    }
    void key(Key key) { tap(window, key, [this] { run(); }); }
    void click_at(float x, float y) { memory::testing::click_at(window, x, y, [this] { run(); }); }
};

TEST_F(DatesPage, DownOnTheFocusedFirstRadioChoosesMyOwnWayAndWraps) {
    state.working.regional = {.custom = false, .order = DateOrder::Mdy, .clock24 = false, .week_start = 3};
    run();
    click_at(40, 118);  // the first radio button takes the focus
    EXPECT_FALSE(state.working.regional.custom);
    key(Key::ArrowDown);
    EXPECT_TRUE(state.working.regional.custom);
    key(Key::ArrowDown);
    EXPECT_FALSE(state.working.regional.custom) << "Down on the last wraps to the first";
    key(Key::ArrowUp);
    EXPECT_TRUE(state.working.regional.custom);
    // Choosing changes none of the own choices, the hand-edited weekday included.
    EXPECT_EQ(state.working.regional,
              (Regional{.custom = true, .order = DateOrder::Mdy, .clock24 = false, .week_start = 3}));
}

TEST_F(DatesPage, RightToLeftALongLabelEndsAtTheMirroredEdgeCutWithItsWholeTextOnHover) {
    const std::string whole = "The first day of every week in the calendar:";
    i18n::set_catalogue([&](std::string_view english) -> std::optional<std::string> {
        if (english == "First day of the week:") return whole;
        return std::nullopt;
    });
    i18n::set_ui_language("fa");
    mirrored = true;
    label_alone = true;
    run();
    EXPECT_TRUE(long_label.changed);
    // Right to left the label's end is its left edge, at 430 − 187; it
    // may use the room to the mirror of x + 48.
    EXPECT_NEAR(long_label.rect.x0, 430 - 187, 1);
    EXPECT_LE(long_label.rect.x1, 430 - 48 + 1);
    window.push(move_to((long_label.rect.x0 + long_label.rect.x1) / 2, (long_label.rect.y0 + long_label.rect.y1) / 2));
    run();
    window.advance(std::chrono::milliseconds(600));
    run();
    i18n::set_catalogue({});
    i18n::set_ui_language("en");
    EXPECT_EQ(tip, whole);
}

}  // namespace
}  // namespace harvel::ui::options

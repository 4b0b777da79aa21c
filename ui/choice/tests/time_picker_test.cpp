// The time picker in a headless window: a click selects a field, typed
// digits fill it and move on in both clocks, Up, the wheel and Left/Right,
// a press outside gives the keys back, and a translated AM/PM label wider
// than "AM" and "PM" widens the box by the difference, rounded up.

#include <gtest/gtest.h>

#include <cmath>

#include "choice_fixture.h"
#include "i18n/catalog.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "platform/regional.h"
#include "ui/choice/time/once_at_picker.h"
#include "ui/choice/time/time_picker.h"
#include "ui/memory/state/store_rules.h"
#include "ui/memory/labels/label.h"

namespace harvel::ui::choice::testing {
namespace {

namespace sched = model::scheduler;

// The body set in SetUp reads the members afresh on each frame, so a test changes time, state or
// the clock and draws again; it needs no new body unless it draws something else.
class TimePicker : public ChoiceTest {
protected:
    // The setting is not the fixture's own: the picker reads its clock from the regional settings
    // on each draw, so a change shows from the next frame on and TearDown has to undo it.
    void use_clock(bool clock24) {
        platform::regional::set({.custom = true, .order = platform::DateOrder::Ymd, .clock24 = clock24, .week_start = 1});
    }
    void SetUp() override {
        ChoiceTest::SetUp();
        body = [this](memory::WidgetUi& ui) { winui::time_picker(ui, box, time, true, "start", state); };
        run();
    }
    void TearDown() override {
        // Both settings outlive the window, so a clock or locale left behind would reach the next
        // test.
        platform::regional::set({});
        i18n::apply_ui_locale(i18n::english_locale);
        ChoiceTest::TearDown();
    }
    // The hour's text ends "00" wide past 4 points into the box.
    void click_hour() { click_at(box.x0 + 13, box.y0 + 10); }

    // The text's base line lies at 20 + floor((21 - 8) / 2) + 7 = 33 and a field reaches from 11
    // above it to 3 below, so the hour takes presses from y 22 to 36 and the click at 30 lands in
    // it.
    Rect box{20, 20, 120, 41};
    model::TimeOfDay time{9, 59, 30};
    sched::TimePickerState state;
};

TEST_F(TimePicker, DigitsFillTheHourAndMoveToTheMinutesInBothClocks) {
    struct Case {
        bool clock24;
        std::u32string typed;
        model::TimeOfDay want;
        std::uint8_t field;
    };
    // An hour out of range is pulled to the nearest the clock has: "95" ends as 23, "0" as 1, and
    // "15" as 12, which in the morning is hour 0. The hour stays selected after "0" and "9" and
    // gives way to the minutes after a second digit.
    const Case cases[] = {
        {false, U"15", {0, 59, 30}, sched::MinuteField},
        {false, U"0", {1, 59, 30}, sched::HourField},
        {true, U"9", {9, 59, 30}, sched::HourField},
        {true, U"95", {23, 59, 30}, sched::MinuteField},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        use_clock(c.clock24);
        time = {9, 59, 30};
        state = {};
        run();
        click_hour();
        ASSERT_EQ(state.focused, "start");
        EXPECT_EQ(state.field, sched::HourField);
        // The picker takes at most one character from a frame's input, so the digits go in one by
        // one.
        for (const char32_t key : c.typed) text(std::u32string(1, key));
        EXPECT_EQ(time, c.want);
        EXPECT_EQ(state.field, c.field);
    }
}

TEST_F(TimePicker, UpStepsTheSelectedFieldAndAPressOutsideGivesTheKeysBack) {
    use_clock(false);
    run();
    click_hour();
    keys(Key::ArrowRight);
    EXPECT_EQ(state.field, sched::MinuteField);
    keys(Key::ArrowUp);
    EXPECT_EQ(time, (model::TimeOfDay{9, 0, 30})) << "the minute wraps, the hour stays";
    // From the minutes the first press reaches the seconds, the second AM/PM, and the third has
    // nowhere left to go.
    keys(Key::ArrowRight);
    keys(Key::ArrowRight);
    keys(Key::ArrowRight);
    EXPECT_EQ(state.field, sched::HalfDayField) << "clamped at AM/PM";
    keys(Key::ArrowDown);
    EXPECT_EQ(time[0], 21);
    text(U"a");
    EXPECT_EQ(time[0], 9);
    click_at(300, 200);
    EXPECT_FALSE(state.focused);
    keys(Key::ArrowUp);
    EXPECT_EQ(time[0], 9) << "keys reach only the focused picker";
}

TEST_F(TimePicker, AWiderTranslatedHalfDayLabelWidensTheBox) {
    use_clock(false);
    // Starting at -1 makes the checks fail if a frame never runs its body.
    float english = -1, translated = -1, expected = -1;
    frame_of(window, [&](memory::WidgetUi& ui) { english = winui::time_picker_extra(ui, 9, false); });
    EXPECT_EQ(english, 0);
    i18n::apply_ui_locale(i18n::pseudo_locale);
    frame_of(window, [&](memory::WidgetUi& ui) {
        translated = winui::time_picker_extra(ui, 9, false);
        const float widest = std::max(memory::winui::body_text_width(ui, "AM"), memory::winui::body_text_width(ui, "PM"));
        expected = std::ceil(memory::winui::body_text_width(ui, i18n::tr("AM")) - widest);
        EXPECT_EQ(winui::time_picker_extra(ui, 9, true), 0) << "no label with 24 hours";
        EXPECT_EQ(winui::time_picker_box(ui, box, 9, false).x1, box.x1 + translated);
    });
    // Without this check the next one would also pass with both widths 0.
    EXPECT_GT(translated, 0);
    EXPECT_EQ(translated, expected);
}


TEST_F(TimePicker, ChoosingAnotherQueueForgetsTheTypingAndClosesTheOnceCalendar) {
    const memory::UiId calendar = scheduler::once_at_calendar_id();
    // It shares the "date-picker" half of the key, so a reset that dropped every date picker would
    // be caught.
    const memory::UiId other = memory::pair_id("date-picker", "other");
    const memory::Date shown{std::chrono::year{2026} / 12 / 28};
    body = [&](memory::WidgetUi& ui) {
        ui.store().put(calendar, memory::Flag{true});
        memory::put_picker_dates(ui.store(), calendar, shown, shown);
        ui.store().put(other, memory::Flag{true});
    };
    run();
    state = {.typed = "1", .focused = "start", .field = sched::MinuteField};
    // Replacing the body before drawing again matters: the first one would put the calendar's flag
    // and dates back.
    body = [&](memory::WidgetUi& ui) { scheduler::once_at_picker(ui, state); };
    run();
    EXPECT_EQ(state.typed, "");
    EXPECT_EQ(state.focused, std::nullopt);
    body = [&](memory::WidgetUi& ui) {
        EXPECT_FALSE(ui.store().get<memory::Flag>(calendar));
        EXPECT_FALSE(ui.store().get<memory::Date>(memory::child_id(calendar, "month")));
        EXPECT_FALSE(ui.store().get<memory::Date>(memory::child_id(calendar, "cursor")));
        EXPECT_TRUE(ui.store().get<memory::Flag>(other)) << "another calendar closed too";
    };
    run();
}

}  // namespace
}  // namespace harvel::ui::choice::testing

// Push buttons: how a caption gives its shown text and access key, where
// it sits, how `text_button` places a key, a row's rectangles in both
// directions, a row kept at its classic places until longer captions push
// it, Alt + the key clicking (a Persian key by its English letter too), a
// cut caption losing its key and
// showing its whole text as a tip, Enter taken by a focused button, and a
// held control's repetition on the harness's clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "memory_support.h"
#include "i18n/ui_locale.h"
#include "ui/buttons/push/auto_repeat.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/memory/input/key_queries.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/interaction/interact.h"
#include "ui/memory/state/ui_id.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::buttons::winui {
namespace {

using namespace memory::testing;
using namespace std::chrono_literals;
using ui::testing::HeadlessWindow;

// The arguments after the needed widths are the gap of 13, the right limit and the greatest width
// of 200.
TEST(ButtonRow, ClassicPlacesKeptUntilLongerCaptionsPushTheRowRight) {
    const std::vector<ButtonPlace> classic{{12, 90}, {115, 90}, {219, 90}, {354, 90}};
    struct Case {
        std::string name;
        std::vector<float> needed;
        std::vector<ButtonPlace> places;
    };
    // In the second case the first button ends at 12 + 120 = 132, so the next starts at 145 and
    // the third at 248. That one ends at 338, and 338 + 13 = 351 is still left of 354, so the
    // fourth stays. In the third case 400 is capped at 200 and the push reaches the fourth, 418 +
    // 13 = 431.
    const std::vector<Case> cases{
        {"short captions", {40, 80, 70, 50}, classic},
        {"a wide first pushes the next by its gap", {120, 80, 70, 50}, {{12, 120}, {145, 90}, {248, 90}, {354, 90}}},
        {"at most 200 wide", {400, 80, 70, 50}, {{12, 200}, {225, 90}, {328, 90}, {431, 90}}},
    };
    for (const Case& c : cases) {
        auto places = fit_buttons_rightward(classic, c.needed, 13, 1000, 200);
        EXPECT_EQ(places, c.places) << c.name;
    }
    // Without the limit this row would end at 431 + 90 = 521, which is 77 points past 444.
    const auto pulled = fit_buttons_rightward(classic, std::vector<float>{400, 80, 70, 50}, 13, 444, 200);
    EXPECT_EQ(pulled.back().x + pulled.back().width, 444) << "the right limit pulls the row left";
}

TEST(ButtonRow, ARowPulledPastItsLeftEdgeNarrowsTheButtonsWiderThanTheirCaptions) {
    // Longer translated captions: the fourth widens and the row, pulled
    // left, would begin 2 points before the form.
    const std::vector<ButtonPlace> classic{{16, 170}, {192, 110}, {308, 110}, {424, 112}, {542, 62}};
    const std::vector<float> needed{100, 100, 100, 130, 50};
    // The fourth button grows from 112 to 130, so the last would start at 424 + 130 + 6 = 560 and
    // end at 622, 18 points past the limit. Keeping both ends at 16 and 604 means the other
    // buttons give up those 18 points between them.
    const auto places = fit_buttons_rightward(classic, needed, 6, 604, 260);
    ASSERT_EQ(places.size(), classic.size());
    EXPECT_NEAR(places.front().x, 16, 0.01);
    EXPECT_NEAR(places.back().x + places.back().width, 604, 0.01);
    for (std::size_t i = 0; i < places.size(); ++i) {
        // How the loss is shared out is left open; what counts is that each caption still fits and
        // the gaps stay at 6.
        EXPECT_GE(places[i].width, needed[i] - 0.01) << "button " << i << " keeps its caption";
        if (i > 0) {
            EXPECT_NEAR(places[i].x - (places[i - 1].x + places[i - 1].width), 6, 0.01) << "gap " << i;
        }
    }
    EXPECT_EQ(places[3].width, 130) << "a button as wide as its caption gives nothing up";
}

TEST(ButtonCaption, TheFirstMarkGivesTheKeyUnlessItEndsTheCaption) {
    struct Case {
        std::string_view caption;
        std::string_view shown;
        std::optional<std::size_t> key;
    };
    // Offsets count bytes in the shown text. In "Save && &Close" the first mark is at 5, and once
    // it is gone the second '&' stands there and is the key; the later mark stays in the text.
    const Case cases[] = {
        {"&OK", "OK", 0},
        {"Start &Download", "Start Download", 6},
        {"&&x", "&x", 0},  // the second '&' is the key
        {"Save && &Close", "Save & &Close", 5},
        {"Close&", "Close&", std::nullopt},
        {"Plain", "Plain", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const ButtonCaption got = split_button_caption(c.caption);
        EXPECT_EQ(got.text, c.shown);
        EXPECT_EQ(got.key_byte, c.key);
    }
}

TEST(ButtonCaption, TextSitsLowerOnTallerButtonsAndTheBrowseDotsOneHigher) {
    // Up to a height of 21 the text sits 13 below the top, so heights 18 and 21 both give 23.
    EXPECT_EQ(caption_y(10, 21, "OK"), 23);
    // round(21 / 2) is 11, and 10 + 11 + 1 = 22. Blanks around the dots make no difference, as the
    // next check shows.
    EXPECT_EQ(caption_y(10, 21, "..."), 22);
    EXPECT_EQ(caption_y(10, 21, " ... "), 22);
    EXPECT_EQ(caption_y(10, 18, "OK"), 23);
    EXPECT_EQ(caption_y(10, 25, "OK"), 25);  // 10 + floor(17 / 2) + 7
    // The dots follow the middle at any height: 10 + 15 + 1.
    EXPECT_EQ(caption_y(10, 30, "..."), 26);
}

TEST(ButtonCaption, AnUntranslatedCaptionTakesItsKeyByPosition) {
    // In English the translation equals its source, which is the condition for the position to be
    // used.
    i18n::set_ui_language("en");
    EXPECT_EQ(caption_with_key("Start Download", 0), "&Start Download");
    EXPECT_EQ(caption_with_key("Download Later", 9), "Download &Later");
    // "OK" has the positions 0 and 1; 2 and anything beyond append the mark.
    EXPECT_EQ(caption_with_key("OK", 2), "OK&");
    EXPECT_EQ(caption_with_key("OK", 7), "OK&");
    EXPECT_EQ(caption_with_key("Cancel", std::nullopt), "Cancel");
    // The appended mark is shown and gives no key.
    EXPECT_EQ(split_button_caption(caption_with_key("OK", 2)).key_byte, std::nullopt);
}

// Six points a byte: "OK" and "Cancel" stay within the 73-point minimum.
float six_per_byte(std::string_view text) { return 6.0f * static_cast<float>(text.size()); }

TEST(ButtonRow, KeepsToTheBandsTrailingEnd) {
    i18n::set_ui_language("en");
    const std::vector<RowButton> row{{"OK", ButtonKind::default_button}, {"Cancel", ButtonKind::normal}};
    {
        // The inner block ends this mirror frame before the check of the wide button, which runs
        // without one.
        widgets::MirrorScope frame(10, 310);
        const auto rects = button_row_rects(six_per_byte, row, 10, 100, 5, 300);
        ASSERT_EQ(rects.size(), 2u);
        // The band ends at 10 + 300 = 310. Cancel takes the last 73 points from 237, a gap of 8
        // ends OK at 229, and another 73 start it at 156. The top is 100 + 5.
        EXPECT_EQ(rects[0], (Rect{156, 105, 229, 126}));
        EXPECT_EQ(rects[1], (Rect{237, 105, 310, 126}));
    }
    // A caption wider than the minimum widens its button by 24 points.
    const auto wide = button_row_rects(six_per_byte, {{"Download everything", ButtonKind::normal}}, 0, 0, 0, 300);
    // The caption has 19 bytes, so 19 * 6 + 24 = 138.
    EXPECT_EQ(wide[0], (Rect{300 - 138, 0, 300, 21}));

    i18n::set_ui_language("fa");
    ASSERT_TRUE(i18n::ui_is_rtl());
    widgets::MirrorScope frame(10, 310);
    const auto rects = button_row_rects(six_per_byte, row, 10, 100, 5, 300);
    // Cancel fills 10 to 83 and the gap of 8 leads to 91. OK is 84 wide, which is 24 plus 60 for
    // ten bytes of Persian text.
    EXPECT_EQ(rects[0], (Rect{91, 105, 175, 126})) << "OK right of Cancel, widened by its Persian caption";
    EXPECT_EQ(rects[1], (Rect{10, 105, 83, 126})) << "the row at the band's left end";
    i18n::set_ui_language("en");
}

// Two buttons in one dialog: OK, which has room for its caption, and one only 40 points wide,
// whose long caption is cut. The responses are those of the latest frame.
class PushButton : public MemoryTest {
protected:
    const Rect ok_rect{10, 10, 85, 31};
    Response ok;
    Response narrow;
    bool enter_after = false;

    // `kind` applies to OK alone; the narrow button stays enabled throughout.
    void dialog(memory::WidgetUi& ui, ButtonKind kind = ButtonKind::default_button) {
        ok = push_button(ui, ok_rect, "&OK", kind, false);
        narrow = push_button(ui, {10, 40, 50, 61}, "&Download everything", ButtonKind::normal, false);
        // Asked after both buttons, so it is true only if neither of them took the key.
        enter_after = memory::ui_input::enter_pressed(ui.input());
    }
};

TEST_F(PushButton, AltAndTheAccessKeyClickUnlessDisabledOrCut) {
    engine();
    HeadlessWindow window(300, 100);
    frame(window, [&](memory::WidgetUi& ui) { dialog(ui); });
    // The key is pushed between two frames, and the next call of dialog is the one to answer it.
    window.push(press(Key::O, alt));
    frame(window, [&](memory::WidgetUi& ui) { dialog(ui); });
    EXPECT_TRUE(ok.clicked);
    window.push(press(Key::O));
    frame(window, [&](memory::WidgetUi& ui) { dialog(ui); });
    EXPECT_FALSE(ok.clicked) << "without Alt";
    window.push(press(Key::O, alt));
    frame(window, [&](memory::WidgetUi& ui) { dialog(ui, ButtonKind::disabled); });
    EXPECT_FALSE(ok.clicked) << "disabled";
    // D is the marked letter of the narrow button, so only the cut can keep it from answering.
    window.push(press(Key::D, alt));
    frame(window, [&](memory::WidgetUi& ui) { dialog(ui); });
    EXPECT_FALSE(narrow.clicked) << "a cut caption has no key";
}

TEST_F(PushButton, APersianKeyAlsoAnswersToItsEnglishLetter) {
    engine();
    HeadlessWindow window(300, 100);
    struct Case {
        const char* caption;
        const char* english;
        Key pressed;
        bool clicked;
    };
    // The first row clicks through the English letter, the second has the wrong letter and the
    // third has no English source to take one from. In the last the shown key is itself Latin, so
    // the English C is not consulted.
    const Case cases[] = {
        {"&بستن", "&Close", Key::C, true},
        {"&بستن", "&Close", Key::S, false},
        {"&بستن", "", Key::C, false},
        {"&Schließen", "&Close", Key::C, false},
    };
    Response close;
    for (const Case& c : cases) {
        const auto draw = [&](memory::WidgetUi& ui) {
            close = push_button(ui, {10, 10, 90, 31}, c.caption, ButtonKind::normal, false, c.english);
        };
        frame(window, draw);
        window.push(press(c.pressed, alt));
        frame(window, draw);
        EXPECT_EQ(close.clicked, c.clicked) << c.caption << " " << c.english;
    }
}

// The Persian layout's key: GLFW's key code stays the US place (F), the
// key's text is the layout's own symbol for it.
TEST_F(PushButton, AltAndTheKeyWhoseLayoutTextIsTheLetterClick) {
    engine();
    HeadlessWindow window(300, 100);
    // Builds a key press whose place on the keyboard and whose text differ, as they do under a
    // layout that is not Latin.
    const auto layout_press = [](Key key, std::string name, Modifiers held) {
        host::KeyEvent event = press(key, held);
        event.name = std::move(name);
        return event;
    };
    struct Case {
        const char* what;
        host::KeyEvent pressed;
        bool clicked;
    };
    // The English letter here is L, which none of these presses use, so the click in the first row
    // comes from the layout's text alone. Holding Ctrl as well as Alt rules the key out.
    const Case cases[] = {
        {"Alt+ب", layout_press(Key::F, "ب", alt), true},
        {"ب without Alt", layout_press(Key::F, "ب", {}), false},
        {"Ctrl+Alt+ب", layout_press(Key::F, "ب", {.shift = false, .ctrl = true, .alt = true, .super = false}), false},
        {"Alt+ت", layout_press(Key::J, "ت", alt), false},
    };
    Response later;
    for (const Case& c : cases) {
        const auto draw = [&](memory::WidgetUi& ui) {
            later = push_button(ui, {10, 10, 90, 31}, "&بعداً", ButtonKind::normal, false, "&Later");
        };
        frame(window, draw);
        window.push(c.pressed);
        frame(window, draw);
        EXPECT_EQ(later.clicked, c.clicked) << c.what;
    }
}

TEST_F(PushButton, ACutCaptionShowsItsWholeTextWithoutMarksAsATip) {
    engine();
    HeadlessWindow window(300, 100);
    frame(window, [&](memory::WidgetUi& ui) { dialog(ui); });
    // Inside the narrow button, which spans 10 to 50 across and 40 to 61 down.
    window.push(move_to(20, 50));
    frame(window, [&](memory::WidgetUi& ui) { dialog(ui); });
    // The tip waits for the pointer to rest, so the clock moves on before the frame that looks for
    // it.
    window.advance(1s);
    std::optional<std::string> tip;
    frame(window, [&](memory::WidgetUi& ui) {
        dialog(ui);
        // Copied out while the frame is still running; if no tip appears the value stays empty and
        // the comparison fails.
        if (ui.memory().tip) tip = ui.memory().tip->text;
    });
    EXPECT_EQ(tip, "Download everything");
}

TEST_F(PushButton, AFocusedButtonTakesEnterAndADisabledOneGivesUpTheFocus) {
    HeadlessWindow window(300, 100);
    frame(window, [&](memory::WidgetUi& ui) { dialog(ui); });
    window.push(press(Key::Tab));
    // OK is drawn first, so Tab lands on it; the second frame brings the response that reports the
    // focus.
    frame(window, [&](memory::WidgetUi& ui) { dialog(ui); });
    frame(window, [&](memory::WidgetUi& ui) { dialog(ui); });
    ASSERT_TRUE(ok.focused);
    window.push(press(Key::Enter));
    frame(window, [&](memory::WidgetUi& ui) { dialog(ui); });
    EXPECT_TRUE(ok.clicked);
    EXPECT_FALSE(enter_after) << "the dialog's Enter test after the button sees no Enter";
    window.push(press(Key::Space));
    frame(window, [&](memory::WidgetUi& ui) { dialog(ui); });
    EXPECT_TRUE(ok.clicked);

    // The rectangle is unchanged, so the button keeps its id, and the check below asks about the
    // same control that had the focus.
    frame(window, [&](memory::WidgetUi& ui) { dialog(ui, ButtonKind::disabled); });
    frame(window, [&](memory::WidgetUi& ui) { dialog(ui, ButtonKind::disabled); });
    EXPECT_FALSE(memory::ui_memory::has_focus(ok.id));
}

// With the palette's "access-keys-always" the key is underlined from the
// first frame, and while Alt is held in the window: a one-point line
// three points below the text position.
TEST_F(PushButton, TheAccessKeyIsUnderlinedWhenKeysAlwaysShowOrAltIsHeld) {
    // Kept so that it can be published again at the end, since the theme is shared by the whole
    // process.
    const theme::Theme start = theme::current();
    theme::Theme always = start;
    // Set in both palettes, so the test holds in light and dark mode alike.
    always.light.access_keys_always = always.dark.access_keys_always = true;
    const auto underlines = [&](const theme::Theme& look, Modifiers held) {
        theme::publish(look);
        // A new window each time, so that no keyboard cue is carried over from the call before.
        HeadlessWindow window(300, 100);
        // Sets the modifiers as held down without pushing a key press.
        window.hold(held);
        widgets::PaintRecord record;
        window.frame([&](host::Ui& host_ui) {
            memory::WidgetUi ui(host_ui, &engine(), &record);
            push_button(ui, ok_rect, "&OK", ButtonKind::normal, false);
        });
        const theme::Colour text = theme::active_palette().button_text;
        return std::count_if(record.begin(), record.end(), [&](const widgets::PaintedItem& item) {
            // The button is 21 high, so the text position is 13 below its top and the underline 3
            // lower, which makes 16. Colour, height and width tell it apart from the edges of the
            // face.
            return item.kind == "box" && item.colour == text && item.rect.y0 == ok_rect.y0 + 16 &&
                   item.rect.height() == 1 && item.rect.width() >= 2;
        });
    };
    EXPECT_EQ(underlines(always, {}), 1);
    theme::Theme never = start;
    never.light.access_keys_always = never.dark.access_keys_always = false;
    EXPECT_EQ(underlines(never, {}), 0) << "no cues yet";
    EXPECT_EQ(underlines(never, alt), 1) << "Alt held in the window";
    theme::publish(start);
}

// A held control on the harness's clock: the press acts, then 0.4 s later,
// then every 0.05 s counted from the due times, never twice in a frame.
TEST_F(PushButton, AHeldControlRepeatsAfterItsDelayOncePerFrameAtMost) {
    HeadlessWindow window(300, 100);
    const Rect arrow{10, 10, 30, 30};
    bool acted = false;
    const auto run = [&] {
        frame(window, [&](memory::WidgetUi& ui) {
            // The control is a bare area rather than a button, because auto_repeat works from the
            // response alone.
            const Response held = memory::interact(ui, memory::root_id("arrow"), arrow, memory::Sense::click);
            acted = auto_repeat(ui, held);
        });
    };
    run();
    window.push(move_to(20, 20));
    window.push(button(true));
    run();
    EXPECT_TRUE(acted) << "at once";
    // The control asks for its next frame after the first delay; without that, an idle window
    // would not wake up to repeat.
    EXPECT_EQ(window.context().take_shortest(), 400ms);
    struct Step {
        double at;
        bool acts;
    };
    // Times are seconds since the press. The act at 0.401 was due at 0.4, so the next is due at
    // 0.45 and not 0.451, which is why 0.449 stays quiet and 0.451 acts. By 1.5 many repeats are
    // overdue, yet the frame acts once.
    const Step steps[] = {{0.2, false}, {0.399, false}, {0.401, true}, {0.449, false}, {0.451, true},
                          {0.501, true}, {1.5, true},   {1.6, true}};
    double now = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        // The table holds absolute times, while the clock moves by the difference.
        window.advance(std::chrono::duration<double>(step.at - now));
        now = step.at;
        run();
        EXPECT_EQ(acted, step.acts);
    }
    // Held outside: paused, a frame every 50 ms; back inside it goes on.
    window.context().take_shortest();
    // Outside the arrow, which ends at 30, with the button still held down.
    window.push(move_to(100, 80));
    window.advance(1s);
    run();
    EXPECT_FALSE(acted);
    EXPECT_EQ(window.context().take_shortest(), 50ms);
    window.push(move_to(20, 20));
    // No time has passed since the last frame, so it is the return of the pointer that lets the
    // overdue repeat act.
    run();
    EXPECT_TRUE(acted);
    // Released: the next press starts afresh.
    window.push(button(false));
    run();
    EXPECT_FALSE(acted);
    window.push(button(true));
    run();
    EXPECT_TRUE(acted);
    // Less than the 0.4 s delay: after a new press the long wait applies again, not the 0.05 s
    // pace.
    window.advance(0.2s);
    run();
    EXPECT_FALSE(acted);
}

}  // namespace
}  // namespace harvel::ui::buttons::winui

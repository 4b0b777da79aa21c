// The colour choices of buttons and checks: `button_colours` over every
// kind, state and button look, and the checked-box look of every state in
// the dark palette.

#include <gtest/gtest.h>

#include "ui/buttons/check/check_look.h"
#include "ui/buttons/looks/theme_lookups.h"
#include "ui/buttons/push/button_colours.h"
#include "ui/theme/colour_math.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::buttons::winui {
namespace {

// A palette whose every button colour is its own number, so a wrong pick
// names the colour it took.
theme::Palette numbered_palette() {
    // Numbers run on from one role to the next: the first gets 0xFF000010, the second 0xFF000011.
    // Only fields listed by palette_roles are numbered, so a colour used in the table below must
    // be one of them.
    theme::Palette p;
    theme::Colour next = 0xFF000010;
    for (const auto& role : theme::palette_roles()) p.*role.field = next++;
    return p;
}

// One expected choice, written as pointers to palette members. A row thus names the role a colour
// must come from, and the test reads its value from whichever palette it uses.
struct ColourCase {
    ButtonKind kind;
    ButtonState state;
    ButtonLook look;
    theme::Colour theme::Palette::*fill;
    theme::Colour theme::Palette::*border;  // null: the aqua edge, the fill darkened
    theme::Colour theme::Palette::*bottom;
    theme::Colour theme::Palette::*text;
};

using P = theme::Palette;
// Short names keep each row of the table readable: capitals for kinds, small letters for states. X
// goes with `off` in every row.
constexpr auto K = ButtonKind::normal;
constexpr auto D = ButtonKind::default_button;
constexpr auto X = ButtonKind::disabled;
constexpr auto A = ButtonKind::accent;
constexpr auto n = ButtonState::normal;
constexpr auto h = ButtonState::hot;
constexpr auto pr = ButtonState::pressed;
constexpr auto off = ButtonState::disabled;

// Some patterns to keep when adding rows: a pressed or disabled button has the same colour for
// border and bottom, except where the border is null; a disabled one keeps its own edge in breeze
// too, without the accent colour; and hovering over a normal button in fluent, luna or aqua
// changes the fill alone.
const ColourCase colour_cases[] = {
    {K, n, ButtonLook::fluent, &P::button, &P::button_border, &P::button_bottom, &P::button_text},
    {K, h, ButtonLook::fluent, &P::button_hot, &P::button_border, &P::button_bottom, &P::button_text},
    {K, pr, ButtonLook::fluent, &P::button_pressed, &P::button_border, &P::button_border, &P::button_text_pressed},
    {D, n, ButtonLook::fluent, &P::button, &P::button_default_border, &P::button_default_bottom, &P::button_text},
    {D, pr, ButtonLook::luna, &P::button_pressed, &P::button_default_border, &P::button_default_border,
     &P::button_text_pressed},
    {X, off, ButtonLook::fluent, &P::button_disabled, &P::button_disabled_border, &P::button_disabled_border,
     &P::text_disabled},
    {X, off, ButtonLook::breeze, &P::button_disabled, &P::button_disabled_border, &P::button_disabled_border,
     &P::text_disabled},
    // breeze and aero edge hot and pressed buttons in the accent colour
    {K, h, ButtonLook::breeze, &P::button_hot, &P::accent, &P::accent, &P::button_text},
    {D, pr, ButtonLook::aero, &P::button_pressed, &P::accent, &P::accent, &P::button_text_pressed},
    {D, h, ButtonLook::aero, &P::button_hot, &P::accent, &P::accent, &P::button_text},
    {K, n, ButtonLook::aero, &P::button, &P::button_border, &P::button_bottom, &P::button_text},
    {K, h, ButtonLook::luna, &P::button_hot, &P::button_border, &P::button_bottom, &P::button_text},
    // accent buttons in every look
    {A, n, ButtonLook::fluent, &P::button_accent, &P::button_accent, &P::button_accent_bottom, &P::button_accent_text},
    {A, h, ButtonLook::breeze, &P::button_accent_hot, &P::button_accent_hot, &P::button_accent_bottom,
     &P::button_accent_text},
    {A, pr, ButtonLook::aqua, &P::button_accent_pressed, &P::button_accent_pressed, &P::button_accent_pressed,
     &P::button_accent_text_pressed},
    // aqua draws its default button as an accent one with a darker edge
    {D, n, ButtonLook::aqua, &P::button_accent, nullptr, &P::button_accent_bottom, &P::button_accent_text},
    {D, h, ButtonLook::aqua, &P::button_accent_hot, nullptr, &P::button_accent_bottom, &P::button_accent_text},
    {D, pr, ButtonLook::aqua, &P::button_accent_pressed, nullptr, &P::button_accent_pressed,
     &P::button_accent_text_pressed},
    {K, h, ButtonLook::aqua, &P::button_hot, &P::button_border, &P::button_bottom, &P::button_text},
};

TEST(ButtonColours, EachKindStateAndLookTakesItsColours) {
    const theme::Palette p = numbered_palette();
    for (const ColourCase& c : colour_cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " state " << int(c.state) << " look "
                                        << int(c.look));
        // Palette and look are passed in, so the result does not depend on the theme that is
        // active.
        const ButtonColours got = button_colours(c.kind, c.state, p, c.look);
        EXPECT_EQ(got.fill, p.*c.fill);
        // For a null border the expected edge is worked out from the expected fill: the aqua
        // default button at rest takes button_accent with its lightness moved by -0.12, and the
        // hot one does the same from button_accent_hot.
        EXPECT_EQ(got.border, c.border ? p.*c.border : theme::shift_lightness(p.*c.fill, -0.12f));
        EXPECT_EQ(got.bottom, p.*c.bottom);
        EXPECT_EQ(got.text, p.*c.text);
    }
}

TEST(CheckMarkLook, FollowsTheStateInTheDarkPalette) {
    // check_mark_look takes no palette, so the mode has to be switched for the whole process
    // before it is called.
    theme::set_dark_mode(true);
    const theme::Palette& p = theme::active_palette();
    // Compares addresses, not colours: the expected values below are read through `p`, which has
    // to be the dark palette itself.
    ASSERT_EQ(&p, &theme::current().dark);
    // The fill of a checked box is blended with the colour of its mark, using the same 0.3 for
    // normal, open, hot and pressed.
    const auto mixed = [&](theme::Colour fill, theme::Colour on) { return theme::mix_colors_oklab(fill, on, 0.3f); };
    struct Case {
        ButtonState state;
        bool checked;
        widgets::CheckColours want;
    };
    // An open box looks like a normal one. An unchecked pressed box borrows the hot border colour,
    // while a checked pressed one has a colour of its own. The disabled rows are unfilled, and
    // their fill of 0 only takes up the place.
    const Case cases[] = {
        {ButtonState::normal, false, {true, p.check, p.check_border}},
        {ButtonState::hot, false, {true, p.check_hot, p.check_on_hot}},
        {ButtonState::pressed, false, {true, p.check_pressed, p.check_on_hot}},
        {ButtonState::disabled, false, {false, 0, p.check_border_disabled}},
        {ButtonState::normal, true, {true, mixed(p.check, p.check_on), p.check_on}},
        {ButtonState::open, true, {true, mixed(p.check, p.check_on), p.check_on}},
        {ButtonState::hot, true, {true, mixed(p.check_hot, p.check_on_hot), p.check_on_hot}},
        {ButtonState::pressed, true, {true, mixed(p.check_pressed, p.check_on_pressed), p.check_on_pressed}},
        {ButtonState::disabled, true, {false, 0, p.check_on_disabled}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " checked " << c.checked);
        const widgets::CheckColours got = check_mark_look(c.state, c.checked);
        EXPECT_EQ(got.filled, c.want.filled);
        // Without a fill the colour has no meaning, so it is not compared.
        if (c.want.filled) {
            EXPECT_EQ(got.fill, c.want.fill);
        }
        EXPECT_EQ(got.border, c.want.border);
    }
    // Light mode is put back because the setting outlasts this test.
    theme::set_dark_mode(false);
}

TEST(ThemeLookups, TheBoldCaptionFontHasItsFamilyAndASize) {
    // The family name is matched exactly, while the size only has to be above zero, so it can
    // change without touching this test.
    EXPECT_EQ(arial_bold_font().family, "arial-bold");
    EXPECT_GT(arial_bold_font().size, 0);
}

}  // namespace
}  // namespace harvel::ui::buttons::winui

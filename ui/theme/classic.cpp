// The classic look's values: one constant table, checked against the
// golden dump in tests/data/classic.toml. Every other theme starts here.

#include <string_view>

#include "ui/theme/theme.h"

namespace harvel::ui::theme {
namespace {

// Takes 0 to 9 and lower-case a to f, without checking: "7" gives 7 and "c" gives 12. The colours
// in this table therefore have to be written in lower case.
constexpr std::uint8_t hex_digit(char c) {
    return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10);
}
// Joins the digits at the given place and the one after it, so both must lie inside the text: "f0"
// is 15 × 16 + 0 = 240.
constexpr std::uint8_t hex_byte(std::string_view text, std::size_t at) {
    return static_cast<std::uint8_t>(hex_digit(text[at]) * 16 + hex_digit(text[at + 1]));
}
// "#rrggbb" or "#rrggbbaa" as a theme file writes it, premultiplied.
consteval Colour hex(std::string_view text) {
    // Nine characters are the sign and eight digits, the last two being alpha: "#00000028" has
    // alpha 2 × 16 + 8 = 40. A text of any other length counts as opaque, 255.
    const std::uint8_t alpha = text.size() == 9 ? hex_byte(text, 7) : 255;
    // The places 1, 3 and 5 step over the leading sign. Channels are scaled by alpha before they
    // are stored: "#ffffff0f" has alpha 15, so its channels come down from 255 to 15, and
    // "#606060a0" brings 96 down to about 60. A colour with alpha 0 becomes all zeros, whatever
    // its digits.
    return premultiplied(hex_byte(text, 1), hex_byte(text, 3), hex_byte(text, 5), alpha);
}

// Brightens what lies under it by 5 in each channel: no theme file can
// write it, as no unpremultiplied colour has alpha 0 and colour.
constexpr Colour additive_grey_5 = rgba(5, 5, 5, 0);

// One row of the table: which colour of the palette it sets, and its value in either mode. The
// member pointer names the field without a palette at hand, so one constant table can fill both
// the light and the dark palette.
struct ClassicRole {
    Colour Palette::*field;
    Colour light;
    Colour dark;
};

// The order of the rows does not matter to the result, since each names its own field. A role that
// looks the same in both modes still gives its colour twice, as selection does. Since hex runs
// while compiling, a text too short for its digits, such as "#fff", is read past its end and stops
// the build. Both columns hold premultiplied colours; the light toolkit_faint is the one value not
// written through hex.
constexpr ClassicRole roles[] = {
    {&Palette::window, hex("#f0f0f0"), hex("#393939")},
    {&Palette::text, hex("#000000"), hex("#ffffff")},
    {&Palette::text_disabled, hex("#8a8a8a"), hex("#8a8a8a")},
    {&Palette::text_muted, hex("#6d6d6d"), hex("#ababab")},
    {&Palette::link, hex("#0066cc"), hex("#99c8ff")},
    {&Palette::error, hex("#c42b1c"), hex("#ff9999")},
    {&Palette::error_strong, hex("#c42b1c"), hex("#ff9999")},
    {&Palette::warning, hex("#9d5d00"), hex("#9d5d00")},
    {&Palette::success, hex("#0f7b0f"), hex("#6ccb5f")},
    {&Palette::reach_near, hex("#107c10"), hex("#6ccb5f")},
    {&Palette::reach_medium, hex("#9d5d00"), hex("#f7b040")},
    {&Palette::reach_far, hex("#c42b1c"), hex("#ff99a4")},
    {&Palette::flag_edge, hex("#00000028"), hex("#00000028")},
    {&Palette::accent, hex("#0078d4"), hex("#60cdff")},
    {&Palette::focus_ring, hex("#0d0d0d"), hex("#cccccc")},
    {&Palette::selection, hex("#0078d4"), hex("#0078d4")},
    {&Palette::selection_text, hex("#ffffff"), hex("#ffffff")},
    {&Palette::selection_muted, hex("#e0e0e0"), hex("#e0e0e0")},
    {&Palette::selection_inactive, hex("#d9d9d9"), hex("#4a4a4a")},
    {&Palette::selection_focus, hex("#ff9933"), hex("#ff9933")},
    {&Palette::group_line, hex("#dcdcdc"), hex("#505050")},
    {&Palette::etch_shadow, hex("#a0a0a0"), hex("#222222")},
    {&Palette::etch_light, hex("#ffffff"), hex("#505050")},
    {&Palette::tab_page, hex("#f9f9f9"), hex("#404040")},
    {&Palette::tab, hex("#f3f3f3"), hex("#333333")},
    {&Palette::tab_hot, hex("#fdfdfd"), hex("#464646")},
    {&Palette::chevron, hex("#6f6f6f"), hex("#c8c8c8")},
    {&Palette::chevron_disabled, hex("#bebebe"), hex("#6a6a6a")},
    {&Palette::subtle_hot, hex("#f3f3f3"), hex("#454545")},
    {&Palette::subtle_pressed, hex("#e8e8e8"), hex("#262626")},
    {&Palette::highlight_hot, hex("#e5f1fb"), hex("#2d4a60")},
    {&Palette::highlight_pressed, hex("#cce4f7"), hex("#233d52")},
    {&Palette::field, hex("#ffffff"), hex("#2b2b2b")},
    {&Palette::field_border, hex("#e5e5e5"), hex("#4b4b4b")},
    {&Palette::field_bottom, hex("#868686"), hex("#9a9a9a")},
    {&Palette::field_disabled, hex("#f9f9f9"), hex("#333333")},
    {&Palette::field_disabled_border, hex("#e9e9e9"), hex("#444444")},
    {&Palette::field_readonly, hex("#f3f3f3"), hex("#303030")},
    {&Palette::field_readonly_border, hex("#e2e2e2"), hex("#4b4b4b")},
    {&Palette::combo_chevron, hex("#6f6f6f"), hex("#6f6f6f")},
    {&Palette::combo_arrow_hot, hex("#f3f3f3"), hex("#454545")},
    {&Palette::combo_arrow_pressed, hex("#e8e8e8"), hex("#262626")},
    {&Palette::button, hex("#fdfdfd"), hex("#444444")},
    {&Palette::button_hot, hex("#f6f6f6"), hex("#4b4b4b")},
    {&Palette::button_pressed, hex("#f5f5f5"), hex("#3c3c3c")},
    {&Palette::button_border, hex("#d0d0d0"), hex("#555555")},
    {&Palette::button_bottom, hex("#bababa"), hex("#4b4b4b")},
    {&Palette::button_text, hex("#000000"), hex("#ffffff")},
    {&Palette::button_text_pressed, hex("#5d5d5d"), hex("#c8c8c8")},
    {&Palette::button_default_border, hex("#0078d4"), hex("#60cdff")},
    {&Palette::button_default_bottom, hex("#006bbe"), hex("#4fb5e4")},
    {&Palette::button_disabled, hex("#f9f9f9"), hex("#3d3d3d")},
    {&Palette::button_disabled_border, hex("#e9e9e9"), hex("#464646")},
    {&Palette::button_accent, hex("#0078d4"), hex("#60cdff")},
    {&Palette::button_accent_hot, hex("#1a86d9"), hex("#5ab9e5")},
    {&Palette::button_accent_pressed, hex("#006cbe"), hex("#52a6d0")},
    {&Palette::button_accent_bottom, hex("#005a9e"), hex("#4fb5e4")},
    {&Palette::button_accent_text, hex("#ffffff"), hex("#000000")},
    {&Palette::button_accent_text_pressed, hex("#e6f0fa"), hex("#1a1a1a")},
    {&Palette::button_glow, hex("#00000000"), hex("#00000000")},
    {&Palette::gloss, hex("#ffffff"), hex("#ffffff")},
    {&Palette::check, hex("#f3f3f3"), hex("#2b2b2b")},
    {&Palette::check_hot, hex("#eaeaea"), hex("#3a3a3a")},
    {&Palette::check_pressed, hex("#dddddd"), hex("#474747")},
    {&Palette::check_border, hex("#626262"), hex("#9b9b9b")},
    {&Palette::check_border_hot, hex("#626262"), hex("#a0a0a0")},
    {&Palette::check_border_pressed, hex("#9a9a9a"), hex("#707070")},
    {&Palette::check_border_disabled, hex("#c3c3c3"), hex("#5a5a5a")},
    {&Palette::check_on, hex("#0078d4"), hex("#60cdff")},
    {&Palette::check_on_hot, hex("#1a86d9"), hex("#5abce8")},
    {&Palette::check_on_pressed, hex("#3392dc"), hex("#52a6cc")},
    {&Palette::check_on_disabled, hex("#c3c3c3"), hex("#5a5a5a")},
    {&Palette::check_mark, hex("#ffffff"), hex("#000000")},
    {&Palette::progress_track, hex("#868686"), hex("#9a9a9a")},
    {&Palette::progress_bar, hex("#0078d4"), hex("#60cdff")},
    {&Palette::meter_track, hex("#e6e6e6"), hex("#2b2b2b")},
    {&Palette::meter_edge, hex("#bcbcbc"), hex("#4b4b4b")},
    {&Palette::meter_fill, hex("#0f7b0f"), hex("#0f7b0f")},
    {&Palette::list, hex("#ffffff"), hex("#393939")},
    {&Palette::list_frame, hex("#828790"), hex("#5a5a5a")},
    {&Palette::grid, hex("#f0f0f0"), hex("#404040")},
    {&Palette::list_grid, hex("#f0f0f0"), hex("#555555")},
    {&Palette::header, hex("#ffffff"), hex("#191919")},
    {&Palette::header_line, hex("#e5e5e5"), hex("#4e4e4e")},
    {&Palette::header_sep, hex("#e5e5e5"), hex("#636363")},
    {&Palette::table_line, hex("#e5e5e5"), hex("#4a4a4a")},
    {&Palette::header_sorted, hex("#f0f0f0"), hex("#262626")},
    {&Palette::header_sort_arrow, hex("#606060"), hex("#c8c8c8")},
    {&Palette::row_pressed, hex("#e8e8e8"), hex("#4f4f4f")},
    {&Palette::chip_web, hex("#2e9d52"), hex("#2e9d52")},
    {&Palette::chip_torrent, hex("#7e4fd0"), hex("#7e4fd0")},
    {&Palette::chip_text, hex("#ffffff"), hex("#ffffff")},
    {&Palette::list_drag_ghost, hex("#606060a0"), hex("#606060a0")},
    {&Palette::list_marquee, hex("#3497ff40"), hex("#3497ff40")},
    {&Palette::list_marquee_border, hex("#3399ff"), hex("#3399ff")},
    {&Palette::scroll_track, hex("#f0f0f0"), hex("#171717")},
    {&Palette::scroll_corner, hex("#f0f0f0"), hex("#383838")},
    {&Palette::scroll_thumb, hex("#858585"), hex("#959595")},
    {&Palette::scroll_thumb_hot, hex("#707070"), hex("#b0b0b0")},
    {&Palette::scroll_thumb_pressed, hex("#5c5c5c"), hex("#c8c8c8")},
    {&Palette::menubar, hex("#ffffff"), hex("#202020")},
    {&Palette::menubar_bottom, hex("#f2f2f2"), hex("#202020")},
    {&Palette::menubar_line, hex("#f0f0f0"), hex("#202020")},
    {&Palette::menubar_hot, hex("#f5f5f5"), hex("#505050")},
    {&Palette::menubar_open, hex("#f9f9f9"), hex("#505050")},
    {&Palette::menu, hex("#f9f9f9"), hex("#2b2b2b")},
    {&Palette::menu_item, hex("#f9f9f9"), hex("#2c2c2c")},
    {&Palette::menu_hot, hex("#f0f0f0"), hex("#353535")},
    {&Palette::menu_border, hex("#e5e5e5"), hex("#3e3e3e")},
    {&Palette::menu_sep, hex("#d7d7d7"), hex("#3e3e3e")},
    {&Palette::menu_text, hex("#000000"), hex("#ffffff")},
    {&Palette::menu_glyph, hex("#1a1a1a"), hex("#ffffff")},
    {&Palette::menu_text_disabled, hex("#9f9f9f"), hex("#6d6d6d")},
    {&Palette::toolbar_line, hex("#a0a0a0"), hex("#4a4a4a")},
    {&Palette::toolbar_line_light, hex("#ffffff"), hex("#393939")},
    {&Palette::toolbar_hot, hex("#e5f3ff"), hex("#33414d")},
    {&Palette::toolbar_hot_faint, hex("#f3f9ff"), hex("#373b3f")},
    {&Palette::toolbar_pressed, hex("#cce8ff"), hex("#2a3640")},
    {&Palette::toolbar_hot_edge, hex("#cce8ff"), hex("#4d5f6e")},
    {&Palette::toolbar_hot_border, hex("#cce8ff"), hex("#00000000")},
    {&Palette::toolbar_split_shadow, hex("#c6c6c6"), hex("#262626")},
    {&Palette::toolbar_split_light, hex("#ffffff"), hex("#4d4d4d")},
    {&Palette::toolbar_text_disabled, hex("#a0a0a0"), hex("#a0a0a0")},
    {&Palette::toolbar_arrow, hex("#282828"), hex("#d0d0d0")},
    {&Palette::icon_disabled, hex("#9f9f9f"), hex("#9f9f9f")},
    {&Palette::icon_disabled_end, hex("#9a9a9a"), hex("#9a9a9a")},
    {&Palette::tree, hex("#ffffff"), hex("#202020")},
    {&Palette::tree_lines, hex("#6d6d6d"), hex("#6d6d6d")},
    {&Palette::tree_expander, hex("#1a1a1a"), hex("#ffffff")},
    {&Palette::tree_frame, hex("#dcdcdc"), hex("#dcdcdc")},
    {&Palette::progress_status, hex("#0000ff"), hex("#ffffff")},
    {&Palette::progress_label_disabled, hex("#808080"), hex("#808080")},
    {&Palette::segments_border, hex("#656b7b"), hex("#656b7b")},
    {&Palette::segments_corner, hex("#a2a5af"), hex("#a2a5af")},
    {&Palette::pieces_have, hex("#2e9d52"), hex("#2e9d52")},
    {&Palette::pieces_partial, hex("#9cd2ae"), hex("#3a6e4b")},
    {&Palette::pieces_missing, hex("#d6d6d6"), hex("#454545")},
    {&Palette::caption, hex("#ffffff"), hex("#202020")},
    {&Palette::caption_text, hex("#000000"), hex("#ffffff")},
    {&Palette::caption_text_inactive, hex("#8a8a8a"), hex("#8a8a8a")},
    {&Palette::caption_hot, hex("#00000009"), hex("#ffffff0f")},
    {&Palette::caption_pressed, hex("#00000006"), hex("#ffffff0a")},
    {&Palette::caption_button, hex("#00000000"), hex("#00000000")},
    {&Palette::caption_close, hex("#c42b1c"), hex("#c42b1c")},
    {&Palette::caption_close_text, hex("#ffffff"), hex("#ffffff")},
    {&Palette::caption_inactive, hex("#00000000"), hex("#00000000")},
    {&Palette::drop_target_edge, hex("#8d8d8d"), hex("#8d8d8d")},
    {&Palette::toolkit_panel, hex("#f0f0f0"), hex("#2b2b2b")},
    {&Palette::toolkit_window, hex("#f9f9f9"), hex("#2b2b2b")},
    {&Palette::toolkit_window_border, hex("#e5e5e5"), hex("#1a1a1a")},
    {&Palette::toolkit_text, hex("#000000"), hex("#f0f0f0")},
    {&Palette::toolkit_selection_text, hex("#ffffff"), hex("#f0f0f0")},
    {&Palette::toolkit_extreme, hex("#ffffff"), hex("#1a1a1a")},
    {&Palette::toolkit_faint, additive_grey_5, hex("#3e3e3e")},
    {&Palette::toolkit_widget, hex("#e6e6e6"), hex("#3a3a3a")},
    {&Palette::toolkit_widget_border, hex("#00000000"), hex("#6a6a6a")},
};
// Stops the build when a role is added to the palette's count without a row here, or a row without
// a role. It compares numbers alone, so no role may be listed twice: the doubled one would hide
// one left out. The ramps and the flags are not part of this count; classic_palette sets them
// itself.
static_assert(std::size(roles) == palette_role_count);

// Colour k of the ramp comes from string k, so the order of the strings is the order of the lines.
// A list with too many strings does not fit the array, and one with too few leaves entries hex
// cannot read; either way the build stops, so a ramp gives exactly ramp_lines colours.
consteval Ramp ramp(const std::array<std::string_view, ramp_lines>& lines) {
    Ramp colours{};
    for (std::size_t k = 0; k < ramp_lines; ++k) colours[k] = hex(lines[k]);
    return colours;
}

// The lines darken down to the sixth, "#dbe0ee", and lighten again from there. The widest step is
// the one just before it, from "#ecf0f6", where red drops from 236 to 219.
constexpr Ramp missing_light = ramp({"#fafafc", "#f7f8fa", "#f5f6fa", "#f2f4f9", "#ecf0f6", "#dbe0ee", "#dce1f0",
                                     "#dee3f1", "#dfe4f1", "#e1e5f1", "#e2e7f3", "#e4e8f4", "#e6e9f5"});
// The same course as the light ramp in a much narrower band: red goes from 77 down to 70 and back
// up to 72. The sixth and seventh lines are equal.
constexpr Ramp missing_dark = ramp({"#4d4d4d", "#4c4c4d", "#4b4c4d", "#4b4b4c", "#494a4c", "#46474a", "#46474a",
                                    "#46474b", "#47484b", "#47484b", "#47484b", "#48494b", "#48494b"});
// Shared by both modes. The upper five lines darken gently, then the sixth drops hard, red going
// from 104 to 26, and the rest brighten towards "#2dd3f1". Changing a single line near that drop
// moves the edge between the two halves.
constexpr Ramp done = ramp({"#bfc6f3", "#a4aae7", "#898edd", "#7176d3", "#686bcf", "#1a3cb7", "#0f43b8", "#1155bf",
                            "#1267c7", "#117acd", "#128ed6", "#1aafe3", "#2dd3f1"});
// Built like the done ramp, with its edge between the same two lines: green falls from 66 in the
// fifth to 2 in the sixth, then climbs to 79 in the last. Keeping the edge at one place in both
// lets the two colourings line up side by side.
constexpr Ramp start = ramp({"#f67566", "#f46a5e", "#f25e56", "#ef514c", "#ea4240", "#bb0205", "#be0205", "#c60b09",
                             "#d21913", "#de281b", "#eb3724", "#f1462c", "#f64f30"});

// Called once for each mode. Whatever is set neither by the table nor by the lines here keeps the
// value Palette itself starts with.
Palette classic_palette(bool dark) {
    Palette palette;
    // Of the three ramps this one alone depends on the mode.
    palette.segments_missing = dark ? missing_dark : missing_light;
    palette.segments_done = done;
    palette.segments_start = start;
    // The member pointer's operator binds more loosely than the dot, so this reads as the
    // palette's member that role.field points to, with no brackets needed. Each field gets exactly
    // one of the row's two colours.
    for (const auto& role : roles) palette.*role.field = dark ? role.dark : role.light;
    // One value runs through the whole chain: the dark palette has all four flags on and the light
    // one all four off. To let one of them differ between the modes in another way, it has to
    // leave the chain.
    palette.dark = palette.focus_line_straight = palette.access_keys_always = palette.tree_chevrons = dark;
    return palette;
}

// The sizes serve light and dark alike, as the theme holds one set for both palettes. A size not
// set here keeps the value Sizes starts with, so a new field needs a line here if the classic look
// wants another one.
Sizes classic_sizes() {
    Sizes s;
    s.radius = 3;
    s.radius_button = 3;
    s.radius_part = 2;
    s.radius_check = 2;
    s.radius_flyout = 6;
    s.radius_menu_item = 4;
    s.radius_toolkit = 2;
    s.radius_popup = 4;
    s.border = 1;
    s.focus_line = 2;
    s.chevron_width = 1.2f;
    // Regular and bold sizes are set apart and need not match: the dialog font goes from 11 to 13
    // in bold, the interface font from 12 to 13. Changing one of a pair leaves the other as it is.
    s.font_dialog = 11;
    s.font_dialog_bold = 13;
    s.font_cjk = 12;
    s.font_title = 16;
    s.font_code = 22;
    s.font_ui = 12;
    s.font_ui_bold = 13;
    s.font_small = 11;
    s.font_body = 12;
    s.font_heading = 16;
    s.list_row = 17;
    s.list_header = 24;
    s.tooltip_width = 320;
    s.tooltip_margin_x = 9;
    s.tooltip_margin_top = 6;
    s.tooltip_margin_bottom = 7;
    return s;
}

}  // namespace

// Built on the first call and kept until the process ends, so the reference stays good for as long
// as a caller may hold it. The object is constant: a theme that starts from the classic values has
// to copy it before changing any.
const Theme& classic_theme() {
    // Both palettes are built together, so going from light to dark needs no new theme. The named
    // fields must stay in the order Theme declares them, or the code does not compile.
    static const Theme classic{
        .id = "classic",
        .name = "Classic",
        .light = classic_palette(false),
        .dark = classic_palette(true),
        .sizes = classic_sizes(),
        .icons = IconMode::colour,
        .icon_set = std::nullopt,
        .controls = Controls{},
    };
    return classic;
}

}  // namespace harvel::ui::theme

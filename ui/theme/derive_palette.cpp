/*
 * Builds a full palette from a few seed colours, mostly by mixing them in OKLab and then lifting
 * texts and marks to a contrast floor against the face they are measured on. derive_palette fills
 * the fields top to bottom, and many are copied or mixed from fields set earlier, so moving a line
 * up can make it read a value not yet derived. apply_high_contrast takes a palette already filled
 * and overwrites its lines, dim texts and hover shades in place.
 */
#include "ui/theme/derive_palette.h"

#include "ui/theme/colour_math.h"

namespace harvel::ui::theme {
namespace {

// The floors every derived text and mark keeps against its face.
constexpr float accent_floor = 3;
// 4.5 is the WCAG 2 AA ratio for normal text; disabled text is held to less.
constexpr float text_floor = 4.5f;
constexpr float disabled_floor = 2.5f;
constexpr float mark_floor = 3;

// The high-contrast form's floors for muted and disabled texts.
constexpr float high_contrast_muted_floor = 7;
constexpr float high_contrast_disabled_floor = 4.5f;

// t is the share of b: 0.3 keeps 70% of a. The result is opaque, and a t below 0 moves a away from
// b.
Colour mix(Colour a, Colour b, float t) { return mix_colors_oklab(a, b, t); }

void derive_ramps(const Seeds& seeds, Palette& p) {
    // The missing ramp moves toward the text line by line. The done ramp starts 0.12 lighter than
    // the accent and loses 0.018 a line, so k = 5 is still 0.03 lighter. It reads p.accent, which
    // must be set before the call.
    for (std::size_t k = 0; k < ramp_lines; ++k) {
        const float line = static_cast<float>(k);
        p.segments_missing[k] = mix(seeds.surface, seeds.text, 0.04f + 0.006f * line);
        p.segments_done[k] = shift_lightness(p.accent, 0.12f - 0.018f * line);
        p.segments_start[k] = shift_lightness(seeds.error, 0.08f - 0.012f * line);
    }
}

}  // namespace

// In record order; a key named on the right was set above it.
Palette derive_palette(const Seeds& seeds) {
    const Colour bg = seeds.background;
    const Colour surface = seeds.surface;
    const Colour header = seeds.header;
    const Colour text = seeds.text;
    // A separate test from the one inside ensure_contrast, which compares OKLab lightness with
    // 0.6. This flag picks the formulas below and does not steer the contrast steps.
    const bool dark = relative_luminance(bg) < dark_background_luminance;
    Palette p;

    p.window = bg;
    p.text = text;
    // The mix dims the text and ensure_contrast steps it back only if it went too far. White on
    // black is left at OKLab lightness 0.45, a contrast of about 2.8, which passes 2.5 unchanged.
    p.text_disabled = ensure_contrast(mix(text, bg, 0.55f), bg, disabled_floor);
    p.text_muted = ensure_contrast(mix(text, bg, 0.3f), bg, text_floor);

    p.accent = ensure_contrast(seeds.accent, bg, accent_floor);
    // Starts from the accent already raised to 3, so the two are the same colour whenever that one
    // reaches 4.5 as well.
    p.link = ensure_contrast(p.accent, bg, text_floor);

    p.error = ensure_contrast(seeds.error, bg, text_floor);
    p.error_strong = p.error;
    p.warning = ensure_contrast(seeds.warning, bg, text_floor);
    p.success = ensure_contrast(seeds.success, bg, text_floor);
    p.reach_near = p.success;
    p.reach_medium = p.warning;
    p.reach_far = p.error;
    p.flag_edge = rgba(0, 0, 0, 40);

    p.focus_ring = mix(bg, text, 0.85f);
    // Without a selection seed this is the accent after its contrast lift, not the raw seed.
    p.selection = seeds.selection.value_or(p.accent);
    p.selection_text = text_on(p.selection);
    p.selection_muted = mix(p.selection_text, p.selection, 0.2f);
    p.selection_inactive = mix(surface, text, 0.14f);
    // Measured against the selection rather than the window background, so p.selection has to be
    // final here.
    p.selection_focus = ensure_contrast(seeds.warning, p.selection, mark_floor);

    p.group_line = mix(bg, text, 0.16f);
    p.etch_shadow = mix(bg, text, 0.3f);
    p.etch_light = dark ? mix(bg, text, 0.08f) : mix(bg, white, 0.8f);
    p.tab_page = mix(bg, surface, 0.5f);
    p.tab = mix(bg, text, 0.03f);
    p.tab_hot = mix(bg, surface, 0.8f);
    p.chevron = p.text_muted;
    p.chevron_disabled = p.text_disabled;

    p.subtle_hot = mix(bg, text, 0.06f);
    p.subtle_pressed = mix(bg, text, 0.11f);
    p.highlight_hot = mix(surface, p.accent, 0.14f);
    p.highlight_pressed = mix(surface, p.accent, 0.26f);

    p.field = surface;
    p.field_border = mix(surface, text, dark ? 0.16f : 0.14f);
    // Measured against the surface; the check box borders below reuse it.
    p.field_bottom = ensure_contrast(mix(surface, text, 0.4f), surface, mark_floor);
    p.field_disabled = p.tab_page;
    p.field_disabled_border = mix(p.tab_page, text, 0.08f);
    p.field_readonly = mix(bg, surface, 0.3f);
    p.field_readonly_border = mix(p.field_readonly, text, 0.1f);

    p.combo_chevron = p.text_muted;
    p.combo_arrow_hot = mix(surface, text, 0.06f);
    p.combo_arrow_pressed = mix(surface, text, 0.11f);

    // Dark faces step toward the text and press away from it; light faces
    // are the surface tinted by the background and press toward the text.
    const float w = dark ? -0.05f : 0.06f;
    // Negative in dark, where the unclamped mix carries the pressed face past p.button, away from
    // the text.
    const float v = dark ? -0.02f : 0.03f;
    p.button = dark ? mix(bg, text, 0.06f) : mix(surface, bg, 0.15f);
    p.button_hot = mix(p.button, text, 0.05f);
    p.button_pressed = mix(p.button, text, v);
    p.button_border = mix(p.button, text, 0.16f);
    p.button_bottom = mix(p.button, text, 0.24f);
    p.button_text = text;
    p.button_text_pressed = mix(text, p.button, 0.3f);
    p.button_default_border = p.accent;
    // Times w this is +0.06 in dark and -0.072 in light, so the accent brightens on dark themes
    // and darkens on light ones. The hot shade below uses half of that.
    p.button_default_bottom = shift_lightness(p.accent, -1.2f * w);
    p.button_disabled = mix(bg, p.button, 0.5f);
    p.button_disabled_border = mix(p.button_disabled, text, 0.08f);

    p.button_accent = p.accent;
    p.button_accent_hot = shift_lightness(p.accent, -0.6f * w);
    p.button_accent_pressed = p.button_default_bottom;
    p.button_accent_bottom = shift_lightness(p.accent, -0.08f);
    // Chosen for the resting accent only; the hot and pressed faces do not choose again.
    p.button_accent_text = text_on(p.accent);
    p.button_accent_text_pressed = mix(p.button_accent_text, p.button_default_bottom, 0.15f);
    p.button_glow = transparent;
    p.gloss = white;

    p.check = mix(surface, text, 0.03f);
    p.check_hot = mix(surface, text, 0.08f);
    p.check_pressed = mix(surface, text, 0.13f);
    p.check_border = p.field_bottom;
    p.check_border_hot = p.field_bottom;
    p.check_border_pressed = mix(p.field_bottom, surface, 0.3f);
    p.check_border_disabled = p.text_disabled;
    p.check_on = p.accent;
    p.check_on_hot = p.button_accent_hot;
    p.check_on_pressed = p.button_default_bottom;
    p.check_on_disabled = p.text_disabled;
    p.check_mark = p.button_accent_text;

    p.progress_track = mix(bg, text, 0.4f);
    p.progress_bar = p.accent;
    p.meter_track = mix(bg, surface, 0.6f);
    p.meter_edge = p.field_border;
    p.meter_fill = ensure_contrast(seeds.success, surface, mark_floor);

    p.list = surface;
    p.list_frame = mix(surface, text, 0.24f);
    p.grid = mix(surface, text, 0.06f);
    p.list_grid = mix(surface, text, 0.07f);
    p.header = header;
    p.header_line = mix(header, text, 0.1f);
    p.header_sep = mix(header, text, 0.14f);
    p.table_line = mix(surface, text, 0.12f);
    p.header_sorted = mix(header, text, 0.05f);
    p.header_sort_arrow = p.text_muted;
    p.row_pressed = p.table_line;
    // White stands as the background because chip_text is white: the seed is darkened until the
    // two reach 3 to 1.
    p.chip_web = ensure_contrast(seeds.success, white, mark_floor);
    p.chip_torrent = rgb(126, 79, 208);
    p.chip_text = white;
    // with_alpha needs an opaque, unpremultiplied colour, which mix returns.
    p.list_drag_ghost = with_alpha(mix(surface, text, 0.4f), 160);
    p.list_marquee = with_alpha(p.accent, 64);
    p.list_marquee_border = p.accent;

    p.scroll_track = p.tab_page;
    p.scroll_corner = p.tab_page;
    // Contrast is taken against the track colour, tab_page, and the hot and pressed thumbs then
    // move on from this one toward the text.
    p.scroll_thumb = ensure_contrast(mix(p.tab_page, text, 0.45f), p.tab_page, mark_floor);
    p.scroll_thumb_hot = mix(p.scroll_thumb, text, 0.2f);
    p.scroll_thumb_pressed = mix(p.scroll_thumb, text, 0.4f);

    p.menubar = header;
    p.menubar_bottom = header;
    p.menubar_line = mix(header, text, 0.08f);
    p.menubar_hot = mix(header, text, 0.07f);
    p.menubar_open = p.header_line;
    p.menu = surface;
    p.menu_item = surface;
    p.menu_hot = p.list_grid;
    p.menu_border = p.selection_inactive;
    p.menu_sep = p.table_line;
    p.menu_text = text;
    p.menu_glyph = text;
    p.menu_text_disabled = ensure_contrast(mix(text, surface, 0.55f), surface, disabled_floor);

    p.toolbar_line = mix(bg, text, 0.12f);
    p.toolbar_line_light = bg;
    p.toolbar_hot = mix(bg, p.accent, 0.12f);
    p.toolbar_hot_faint = mix(bg, p.accent, 0.05f);
    p.toolbar_pressed = mix(bg, p.accent, 0.22f);
    p.toolbar_hot_edge = mix(bg, p.accent, 0.3f);
    p.toolbar_hot_border = p.toolbar_hot_edge;
    p.toolbar_split_shadow = mix(bg, text, 0.2f);
    p.toolbar_split_light = bg;
    p.toolbar_text_disabled = p.text_disabled;
    p.toolbar_arrow = p.text_muted;
    p.icon_disabled = p.text_disabled;
    p.icon_disabled_end = p.text_disabled;

    p.tree = surface;
    p.tree_lines = mix(surface, text, 0.35f);
    p.tree_expander = text;
    p.tree_frame = p.group_line;

    p.progress_status = text;
    p.progress_label_disabled = p.text_disabled;
    p.segments_border = mix(surface, text, 0.4f);
    p.segments_corner = mix(surface, text, 0.25f);
    p.pieces_have = p.meter_fill;
    // Mixed from the raw seed, while pieces_have is the seed after its lift against the surface.
    p.pieces_partial = mix(seeds.success, surface, 0.55f);
    p.pieces_missing = p.table_line;

    p.caption = header;
    p.caption_text = text;
    p.caption_text_inactive = mix(text, header, 0.45f);
    // White text gives (16, 16, 16, 16), a faint veil that lets the caption's own colour through.
    p.caption_hot = with_alpha(text, 16);
    p.caption_pressed = with_alpha(text, 10);
    p.caption_button = transparent;
    p.caption_close = rgb(196, 43, 28);
    p.caption_close_text = white;
    p.caption_inactive = transparent;

    p.drop_target_edge = p.progress_track;

    p.toolkit_panel = bg;
    p.toolkit_window = surface;
    p.toolkit_window_border = p.selection_inactive;
    p.toolkit_text = text;
    p.toolkit_selection_text = p.selection_text;
    p.toolkit_extreme = surface;
    p.toolkit_faint = p.check;
    p.toolkit_widget = p.grid;
    p.toolkit_widget_border = p.list_frame;

    // Runs after the accent is set, since the done ramp is shifted from it.
    derive_ramps(seeds, p);
    p.dark = dark;
    p.focus_line_straight = false;
    p.access_keys_always = false;
    p.tree_chevrons = dark;
    return p;
}

// Each step reads the palette as the steps before it left it.
void apply_high_contrast(Palette& p) {
    // Member pointers let one loop give all these lines the full text colour.
    for (Colour Palette::*line :
         {&Palette::field_border, &Palette::field_bottom, &Palette::field_disabled_border,
          &Palette::field_readonly_border, &Palette::button_border, &Palette::list_frame, &Palette::group_line,
          &Palette::menu_border, &Palette::menu_sep, &Palette::check_border, &Palette::check_border_hot,
          &Palette::check_border_pressed, &Palette::header_sep, &Palette::header_line, &Palette::tree_frame,
          &Palette::meter_edge, &Palette::segments_border, &Palette::toolbar_line, &Palette::menubar_line,
          &Palette::toolkit_window_border}) {
        p.*line = p.text;
    }

    const Colour grid = mix(p.window, p.text, 0.45f);
    // Fields that derive_palette copied from these, such as row_pressed and pieces_missing, hold
    // values of their own and keep the earlier shade.
    p.grid = p.list_grid = p.table_line = p.tree_lines = grid;

    p.focus_ring = p.button_bottom = p.button_default_border = p.accent;

    // A colour already at 7 comes back unchanged, so this only ever raises the contrast.
    p.text_muted = ensure_contrast(p.text_muted, p.window, high_contrast_muted_floor);

    p.chevron = p.combo_chevron = p.header_sort_arrow = p.scroll_thumb = p.text;
    p.scroll_thumb_hot = p.scroll_thumb_pressed = p.accent;

    // Must come before the chain below, which copies the raised colour. The menu's disabled text
    // is raised apart because its face is p.menu, not the window.
    p.text_disabled = ensure_contrast(p.text_disabled, p.window, high_contrast_disabled_floor);
    p.menu_text_disabled = ensure_contrast(p.menu_text_disabled, p.menu, high_contrast_disabled_floor);
    p.toolbar_text_disabled = p.check_border_disabled = p.chevron_disabled = p.icon_disabled = p.icon_disabled_end =
        p.text_disabled;

    p.subtle_hot = mix(p.window, p.accent, 0.25f);
    p.subtle_pressed = mix(p.window, p.accent, 0.4f);
    // menu_hot and menubar_open began as copies of list_grid and header_line; the new lines above
    // did not reach them, so they are mixed afresh from their own faces.
    p.menu_hot = mix(p.menu, p.accent, 0.3f);
    p.menubar_hot = mix(p.menubar, p.accent, 0.3f);
    p.menubar_open = mix(p.menubar, p.accent, 0.4f);
    p.button_hot = mix(p.button, p.accent, 0.2f);
    // Both button shades start from the resting face, so pressed is a stronger tint of the accent
    // than hot, 35% against 20%, in dark and light alike.
    p.button_pressed = mix(p.button, p.accent, 0.35f);
}

}  // namespace harvel::ui::theme

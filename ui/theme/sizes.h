#pragma once
// A theme's sizes in points: corner radii, line widths, text sizes, the
// download list's row and header heights and the hover tips' measures.
// One record serves both palettes; theme files set each by its key.

#include <array>
#include <span>
#include <string_view>

namespace harvel::ui::theme {

#define HARVEL_SIZE_KEYS(X)                                                                   \
    X(radius, "radius")                                                                       \
    X(radius_button, "radius.button")                                                         \
    X(radius_part, "radius.part")                                                             \
    X(radius_check, "radius.check")                                                           \
    X(radius_flyout, "radius.flyout")                                                         \
    X(radius_menu_item, "radius.menu-item")                                                   \
    /* the corner radius handed to ImGui's own widgets */                                     \
    X(radius_toolkit, "radius.toolkit")                                                       \
    X(radius_popup, "radius.popup")                                                           \
    X(border, "border")                                                                       \
    X(focus_line, "focus-line")                                                               \
    X(chevron_width, "chevron.width")                                                         \
    X(font_dialog, "font.dialog")                                                             \
    X(font_dialog_bold, "font.dialog.bold")                                                   \
    /* the least text size of a Chinese, Japanese or Korean interface */                      \
    X(font_cjk, "font.cjk")                                                                   \
    X(font_title, "font.title")                                                               \
    X(font_code, "font.code")                                                                 \
    X(font_ui, "font.ui")                                                                     \
    X(font_ui_bold, "font.ui.bold")                                                           \
    X(font_small, "font.small")                                                               \
    X(font_body, "font.body")                                                                 \
    X(font_heading, "font.heading")                                                           \
    X(list_row, "list.row")                                                                   \
    X(list_header, "list.header")                                                             \
    X(tooltip_width, "tooltip.width")                                                         \
    X(tooltip_margin_x, "tooltip.margin-x")                                                   \
    X(tooltip_margin_top, "tooltip.margin-top")                                               \
    X(tooltip_margin_bottom, "tooltip.margin-bottom")

inline constexpr std::size_t size_key_count = 27;

struct Sizes {
#define HARVEL_SIZE_FIELD(field, key) float field = 0;
    HARVEL_SIZE_KEYS(HARVEL_SIZE_FIELD)
#undef HARVEL_SIZE_FIELD

    // Floats compare as numbers: a NaN size never equals.
    bool operator==(const Sizes&) const = default;
};

struct SizeKey {
    std::string_view key;
    float Sizes::*field;
};

// The 27 sizes in record order with their keys.
std::span<const SizeKey, size_key_count> size_keys();

// The values a size may take and still leave the window readable: text
// from 6 to 48 points, list rows from 12 to 96, the tips 100 to 1200 wide,
// lines up to 8 and corners and margins up to 32 (the chevron 0.5 to 4).
struct SizeRange {
    float low;
    float high;
};
SizeRange size_range(std::string_view key);

// Stores `value` under the size whose key is `key`, compared whole and
// with its letter case; false (nothing changes) for any other text. The
// value is stored as given: the theme-file reader checks its range.
bool set_size(Sizes& sizes, std::string_view key, float value);

}  // namespace harvel::ui::theme

/*
 * Fills an ImGui style from a palette and sizes. style_colours starts from ImGui's own colour set,
 * premultiplies it and writes the mapped palette colours over it; style_from adds outlines and
 * radii. apply_style does both for the published theme, while apply_dark_mode redoes only the
 * style_colours part, as a change of palette leaves the sizes alone.
 */
#include "ui/theme/toolkit_style.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::theme {
namespace {

constexpr std::array<ImGuiCol, 2> panel_slots{ImGuiCol_WindowBg, ImGuiCol_ChildBg};
constexpr std::array<ImGuiCol, 1> window_slots{ImGuiCol_PopupBg};
constexpr std::array<ImGuiCol, 1> border_slots{ImGuiCol_Border};
constexpr std::array<ImGuiCol, 1> extreme_slots{ImGuiCol_FrameBg};
constexpr std::array<ImGuiCol, 1> faint_slots{ImGuiCol_TableRowBgAlt};
constexpr std::array<ImGuiCol, 1> text_slots{ImGuiCol_Text};
constexpr std::array<ImGuiCol, 2> selection_slots{ImGuiCol_TextSelectedBg, ImGuiCol_Header};
constexpr std::array<ImGuiCol, 1> selection_text_slots{ImGuiCol_NavHighlight};
constexpr std::array<ImGuiCol, 2> widget_slots{ImGuiCol_Button, ImGuiCol_ScrollbarGrab};

// The slot lists don't overlap, so the order of entries has no effect; a slot listed twice would
// take the later colour.
const std::array<ToolkitColour, 9> map{{
    {&Palette::toolkit_panel, panel_slots},
    {&Palette::toolkit_window, window_slots},
    {&Palette::toolkit_window_border, border_slots},
    {&Palette::toolkit_extreme, extreme_slots},
    {&Palette::toolkit_faint, faint_slots},
    {&Palette::toolkit_text, text_slots},
    {&Palette::selection, selection_slots},
    {&Palette::toolkit_selection_text, selection_text_slots},
    {&Palette::toolkit_widget, widget_slots},
}};

// ImGui's radii are whole points here, within what a byte holds.
float whole_radius(float radius) {
    // Tested first because std::clamp would pass NaN through. Otherwise 6.5 becomes 7, -2 becomes
    // 0 and 300 becomes 255.
    if (std::isnan(radius)) return 0;
    return std::clamp(std::round(radius), 0.0f, 255.0f);
}

}  // namespace

Colour imgui_drawable(const Palette& palette, Colour Palette::*field) {
    const Colour colour = palette.*field;
    if (alpha_of(colour) != 0 || colour == transparent) return colour;
    return composite_over(colour, palette.toolkit_panel);
}

std::span<const ToolkitColour> toolkit_colours() { return map; }

ImVec4 toolkit_vec4(Colour colour) {
    return {red_of(colour) / 255.0f, green_of(colour) / 255.0f, blue_of(colour) / 255.0f, alpha_of(colour) / 255.0f};
}

void style_colours(ImGuiStyle& style, const Palette& palette) {
    if (palette.dark) {
        ImGui::StyleColorsDark(&style);
    } else {
        ImGui::StyleColorsLight(&style);
    }
    // Must come before the map is applied: the palette's colours are premultiplied already and
    // would be scaled twice. White at alpha 0.5 becomes 0.5 in all four channels.
    for (auto& colour : style.Colors) {
        colour.x *= colour.w;
        colour.y *= colour.w;
        colour.z *= colour.w;
    }
    for (const auto& entry : map) {
        for (const ImGuiCol slot : entry.slots) style.Colors[slot] = toolkit_vec4(imgui_drawable(palette, entry.field));
    }
    // Depends on the palette, so it is set here and not in style_from; a switch of dark mode then
    // updates it too.
    style.FrameBorderSize = palette.toolkit_widget_border == transparent ? 0.0f : 1.0f;
    style.Alpha = 1.0f;
    style.DisabledAlpha = 1.0f;
}

void style_from(ImGuiStyle& style, const Palette& palette, const Sizes& sizes) {
    style_colours(style, palette);
    style.WindowBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
    const float radius = whole_radius(sizes.radius_toolkit);
    style.FrameRounding = radius;
    style.GrabRounding = radius;
    style.TabRounding = radius;
    style.PopupRounding = whole_radius(sizes.radius_popup);
}

void apply_style(ImGuiStyle& style) {
    const Theme& theme = current();
    style_from(style, active_palette(theme), theme.sizes);
}
void apply_style() { apply_style(ImGui::GetStyle()); }

void apply_dark_mode(ImGuiStyle& style) { style_colours(style, active_palette()); }
void apply_dark_mode() { apply_dark_mode(ImGui::GetStyle()); }

}  // namespace harvel::ui::theme

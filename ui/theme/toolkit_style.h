#pragma once
// ImGui's own look from the theme: the few things ImGui draws itself
// (panels, popups, frames, selections, its buttons and scroll grabs) take
// the nine toolkit colours of the palette in use and the toolkit radii.
// Our own widgets read the theme directly. A window host calls these on
// each window's style; ImGui's text and fonts are never drawn.

#include <imgui.h>

#include <span>

#include "ui/theme/theme.h"

namespace harvel::ui::theme {

// One toolkit colour and the style colours it fills.
struct ToolkitColour {
    Colour Palette::*field;
    std::span<const ImGuiCol> slots;
};
// The one map from the palette's toolkit keys to ImGui's style.
std::span<const ToolkitColour> toolkit_colours();

// The toolkit colour of `field` as ImGui can draw it. ImGui's shapes skip
// every colour of alpha 0 (and the renderer drops such vertices, which are
// ImGui's straight-alpha edge fringes), so an additive colour such as the
// classic light faint grey (5, 5, 5, 0) is laid over toolkit.panel, which
// lies under ImGui's rows and frames: (245, 245, 245, 255) over #f0f0f0.
Colour imgui_drawable(const Palette& palette, Colour Palette::*field);

// ImGui's colours from `palette`: its own light or dark set (by the
// palette's dark flag) premultiplied, as our renderer blends, then the
// toolkit colours as ImGui can draw them; frames get a border only where
// toolkit.widget.border shows. Fading stays off: ImGui fades by alpha alone, which brightens a
// premultiplied colour, so disabled looks come from the palette.
void style_colours(ImGuiStyle& style, const Palette& palette);
// Colours as above, and the radii and outlines from `sizes`.
void style_from(ImGuiStyle& style, const Palette& palette, const Sizes& sizes);

// The published theme with the palette in use, onto one window's style
// or the current ImGui context's.
void apply_style(ImGuiStyle& style);
void apply_style();
// After the dark-mode flag changed: the palette in use, colours only.
void apply_dark_mode(ImGuiStyle& style);
void apply_dark_mode();

// Our colour as ImGui takes it (premultiplied bytes over 255).
ImVec4 toolkit_vec4(Colour colour);

}  // namespace harvel::ui::theme

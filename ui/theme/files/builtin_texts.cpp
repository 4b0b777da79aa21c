// The texts of the eight built-in themes. Each is a theme file as a user
// would write one; their comments are for the users who read them.

#include "ui/theme/files/builtin_texts.h"

namespace harvel::ui::theme {
namespace {

// The text starts right after the opening bracket and runs to the first closing bracket followed
// by a quote, so it must not hold that pair itself. name, icons and contrast have to stand above
// the first table header, because TOML gives every later key to the table before it. With no
// [controls] table, the control styles start from the classic theme that builtin() copies. The
// weakest seeds are the two error reds, at about 8.4:1 on white and 8.7:1 on black; check the 7:1
// aim again when changing a seed.
constexpr std::string_view high_contrast = R"(# High contrast: one of Harvel's built-in themes, and an example of a
# theme file. Its aim: black and white with a bright accent, every text at
# 7:1 or more against its background, every control's edge drawn in the
# text's colour. A few seeds per variant derive every other colour;
# "contrast" = "high" then draws the edges and raises greyed text.
name = "High contrast"
icons = "mono"
contrast = "high"

[seeds.light]
background = "#ffffff"
surface = "#ffffff"
header = "#ffffff"
text = "#000000"
accent = "#00009f"
selection = "#00009f"
error = "#a00000"
warning = "#6b4000"
success = "#005a00"

[seeds.dark]
background = "#000000"
surface = "#000000"
header = "#000000"
text = "#ffffff"
accent = "#1aebff"
selection = "#1aebff"
error = "#ff8080"
warning = "#ffff00"
success = "#3ff23f"

# A thicker focus line, easier to find.
[sizes]
focus-line = 3
)";

// Dotted keys are quoted because TOML reads a bare radius.part as a table named radius, which
// clashes with the number already set as radius; "button" and "button.border" would clash the same
// way. Eight-digit colours end in alpha: "#ffffff33" is white at 51/255, or 20 %, and parse_color
// stores it premultiplied as 51, 51, 51, 51. The light caption repeats the accent seed and the
// default button's edge does too, so a new accent has to be written in each place. The dark
// caption repeats the background seed instead.
constexpr std::string_view metro = R"(# Metro: one of Harvel's built-in themes, and an example of a theme file.
# It follows the feel of Windows 8: only the feel of its colours and
# shapes is taken, with icons drawn for Harvel. It shows square corners,
# flat buttons and a title bar in the accent.
name = "Metro"
icons = "mono"
icon-set = "metro"

[seeds.light]
background = "#f0f0f0"
surface = "#ffffff"
header = "#ffffff"
text = "#000000"
accent = "#2672ec"
selection = "#cce8ff"
error = "#c42b1c"
warning = "#9d5d00"
success = "#107c10"

[seeds.dark]
background = "#1f1f1f"
surface = "#2b2b2b"
header = "#1f1f1f"
text = "#ffffff"
accent = "#1ba1e2"
selection = "#1d4f73"
error = "#ff99a4"
warning = "#fce100"
success = "#6ccb5f"

[controls]
scroll = "classic"
field-focus = "border"
progress = "bar"
check = "square"
caption = "metro"

[sizes]
radius = 0
"radius.part" = 0
"radius.check" = 0
"radius.flyout" = 0
"radius.menu-item" = 0
"radius.popup" = 0
"radius.toolkit" = 0

[light]
# Flat button faces with a plain edge, darker under the pointer.
"button" = "#e1e1e1"
"button.border" = "#adadad"
"button.bottom" = "#adadad"
"button.hot" = "#e5f1fb"
"button.pressed" = "#cce4f7"
"button.default.border" = "#2672ec"
"button.default.bottom" = "#2672ec"
# A green progress bar on a quiet track.
"progress.bar" = "#06b025"
"meter.track" = "#e6e6e6"
"meter.edge" = "#bcbcbc"
# Flat scroll bars.
"scroll.track" = "#f0f0f0"
"scroll.corner" = "#f0f0f0"
"scroll.thumb" = "#cdcdcd"
"scroll.thumb.hot" = "#a6a6a6"
"scroll.thumb.pressed" = "#606060"
# The title bar in the accent.
"caption" = "#2672ec"
"caption.text" = "#ffffff"
"caption.text.inactive" = "#d6e4fb"
"caption.hot" = "#ffffff33"
"caption.pressed" = "#00000033"

[dark]
"button" = "#333333"
"button.border" = "#555555"
"button.bottom" = "#555555"
"button.hot" = "#3d3d3d"
"button.pressed" = "#2a2a2a"
"progress.bar" = "#06b025"
"scroll.track" = "#171717"
"scroll.corner" = "#1f1f1f"
"scroll.thumb" = "#4d4d4d"
"scroll.thumb.hot" = "#7a7a7a"
"scroll.thumb.pressed" = "#a0a0a0"
"caption" = "#1f1f1f"
"caption.text" = "#ffffff"
"caption.text.inactive" = "#8a8a8a"
"caption.hot" = "#ffffff26"
"caption.pressed" = "#ffffff14"
)";

// The button faces look translucent but are written as opaque six-digit colours, so they do not
// follow a change of the background or text seed and need mixing anew. The focus ring and the
// caption's states do carry alpha: the ring is 75 % opaque in light (bf is 191 of 255) and 55 % in
// dark, and caption buttons go from 8 % at rest to 15 % hot and 25 % pressed. Dark sets its own
// "button.accent" because white text reads at about 4.8:1 on "#1c71d8" but only 2.3:1 on the dark
// accent seed.
constexpr std::string_view adwaita = R"(# Adwaita: one of Harvel's built-in themes, and an example of a theme
# file. It follows the feel of GNOME's libadwaita: only the feel of its
# colours and shapes is taken, with the openly licensed Adwaita icons. It
# shows rounded corners, flat buttons seen through in the text colour and
# a header bar drawn by Harvel.
name = "Adwaita"
icons = "mono"
icon-set = "adwaita"

[seeds.light]
background = "#fafafa"
surface = "#ffffff"
header = "#ffffff"
text = "#2e3436"
accent = "#1c71d8"
selection = "#d0e2f8"
error = "#c01c28"
warning = "#9c6e03"
success = "#1b8553"

[seeds.dark]
background = "#242424"
surface = "#1e1e1e"
header = "#1e1e1e"
text = "#ffffff"
accent = "#78aeed"
selection = "#2a4a6e"
error = "#ff7b63"
warning = "#f8e45c"
success = "#8ff0a4"

[controls]
field-focus = "ring"
focus = "ring"
check = "adwaita"
caption = "adwaita"

[sizes]
radius = 6
"radius.part" = 4
"radius.check" = 4
"radius.flyout" = 12
"radius.menu-item" = 6
"radius.popup" = 6
"radius.toolkit" = 6

[light]
# Flat buttons: the text colour seen through, edges the same colour.
"button" = "#e6e7e7"
"button.border" = "#e6e7e7"
"button.bottom" = "#e6e7e7"
"button.hot" = "#dcdddd"
"button.pressed" = "#cfd0d0"
# A translucent focus ring in the accent.
"focus.ring" = "#1c71d8bf"
# Text boxes with a quiet edge.
"field.border" = "#d8d8d8"
"field.bottom" = "#d8d8d8"
# Check boxes with a grey edge.
"check" = "#ffffff"
"check.border" = "#c0c0c0"
"check.border.hot" = "#a8a8a8"
# The header bar and the menu bar in one grey.
"caption" = "#ebebeb"
"caption.text" = "#2e3436"
"caption.hot" = "#2e343626"
"caption.pressed" = "#2e343640"
"caption.button" = "#2e343614"
"menubar" = "#ebebeb"
"menubar.bottom" = "#ebebeb"
"menubar.line" = "#d8d8d8"

[dark]
"button" = "#3a3a3a"
"button.border" = "#3a3a3a"
"button.bottom" = "#3a3a3a"
"button.hot" = "#444444"
"button.pressed" = "#505050"
"focus.ring" = "#78aeed8c"
"field.border" = "#3a3a3a"
"field.bottom" = "#3a3a3a"
"check" = "#2a2a2a"
"check.border" = "#5e5e5e"
"check.on" = "#3584e4"
"check.mark" = "#ffffff"
"caption" = "#303030"
"caption.text" = "#ffffff"
"caption.hot" = "#ffffff26"
"caption.pressed" = "#ffffff40"
"caption.button" = "#ffffff14"
"menubar" = "#303030"
"menubar.bottom" = "#303030"
"menubar.line" = "#1e1e1e"
# The suggested-action button.
"button.accent" = "#1c71d8"
"button.accent.text" = "#ffffff"
)";

// The two variants share their accent, selection, error, warning and success seeds and differ only
// in background, surface, header and text. "check.on" equals "check" in both, so a ticked box has
// the same face as an empty one and the mark alone tells them apart; keep "check.mark", which
// repeats the text seed, well away from that face. "caption", "menubar" and "menubar.bottom" share
// one value per variant, so that title and menu bar join without a line; change the three
// together.
constexpr std::string_view breeze = R"(# Breeze: one of Harvel's built-in themes, and an example of a theme
# file. It follows the feel of KDE Plasma: only the feel of its colours
# and shapes is taken, with the openly licensed Breeze icons. It shows
# light buttons with quiet edges and hover in the accent.
name = "Breeze"
icons = "mono"
icon-set = "breeze"

[seeds.light]
background = "#eff0f1"
surface = "#ffffff"
header = "#ffffff"
text = "#232629"
accent = "#3daee9"
selection = "#3daee9"
error = "#da4453"
warning = "#f67400"
success = "#27ae60"

[seeds.dark]
background = "#202326"
surface = "#141618"
header = "#141618"
text = "#fcfcfc"
accent = "#3daee9"
selection = "#3daee9"
error = "#da4453"
warning = "#f67400"
success = "#27ae60"

[controls]
field-focus = "border"
focus = "frame"
button = "breeze"
check = "breeze"
caption = "breeze"

[sizes]
radius = 5
"radius.part" = 3
"radius.check" = 3
"radius.flyout" = 5
"radius.menu-item" = 3
"radius.popup" = 5
"radius.toolkit" = 3

[light]
# Light button faces with quiet edges, the accent's edge under the pointer.
"button" = "#fcfcfc"
"button.border" = "#b7b8b9"
"button.bottom" = "#b7b8b9"
"button.hot" = "#e3f3fc"
"button.pressed" = "#c5e6f8"
# Check boxes with the accent's edge and a tick in the text colour.
"check" = "#ffffff"
"check.border" = "#3daee9"
"check.on" = "#ffffff"
"check.mark" = "#232629"
"focus.ring" = "#1891d1"
# Toolbar hover in the accent.
"toolbar.hot" = "#d6eefb"
"toolbar.pressed" = "#b1dff6"
# Title and menu bar in the header colour.
"caption" = "#dee0e2"
"caption.text" = "#232629"
"caption.close" = "#ed5565"
"menubar" = "#dee0e2"
"menubar.bottom" = "#dee0e2"

[dark]
"button" = "#292c30"
"button.border" = "#4d5156"
"button.bottom" = "#4d5156"
"button.hot" = "#2d4554"
"button.pressed" = "#1e5d7f"
"check" = "#1b1e20"
"check.border" = "#3daee9"
"check.on" = "#1b1e20"
"check.mark" = "#fcfcfc"
"focus.ring" = "#3daee9"
"toolbar.hot" = "#2d4554"
"toolbar.pressed" = "#1e5d7f"
"caption" = "#292c30"
"caption.text" = "#fcfcfc"
"caption.close" = "#ed5565"
"menubar" = "#292c30"
"menubar.bottom" = "#292c30"
)";

// The word header is used twice with different reach: as a seed it feeds the column headers, the
// menu bar and the caption, while "header" under [light] or [dark] names a single palette role.
// That is why the light seed can stay white although the column headers are beige. "radius.button"
// is 3 while the general radius and the other parts are 0, so only buttons are rounded. "menu.hot"
// and "toolbar.hot" hold the same colour within each variant and should move together. White
// caption text reads at about 6.3:1 on the light title bar.
constexpr std::string_view luna = R"(# Luna: one of Harvel's built-in themes, and an example of a theme file.
# It follows the feel of Windows XP: only the feel of its colours and
# shapes is taken, with icons drawn for Harvel. It shows shaded buttons
# with an orange glow, green ticks and blocks, and a deep blue title bar.
# The dark palette is the same look at night.
name = "Luna"
icons = "color"
icon-set = "luna"

[seeds.light]
background = "#ece9d8"
surface = "#ffffff"
header = "#ffffff"
text = "#000000"
accent = "#316ac5"
selection = "#316ac5"
error = "#c42b1c"
warning = "#9d5d00"
success = "#1d7c1d"

[seeds.dark]
background = "#1f2533"
surface = "#161b26"
header = "#161b26"
text = "#ffffff"
accent = "#6d9cf0"
selection = "#2f5fb8"
error = "#ff8f80"
warning = "#f7c35c"
success = "#6fd36f"

[controls]
scroll = "classic"
field-focus = "border"
focus = "dotted"
progress = "blocks"
button = "luna"
check = "luna"
caption = "luna"

[sizes]
radius = 0
"radius.button" = 3
"radius.part" = 0
"radius.check" = 0
"radius.flyout" = 0
"radius.menu-item" = 0
"radius.popup" = 0
"radius.toolkit" = 0

[light]
# Shaded buttons with a dark blue edge and an orange light inside.
"button" = "#f4f3ee"
"button.border" = "#003c74"
"button.bottom" = "#003c74"
"button.glow" = "#f6b73c"
"gloss" = "#ffffff"
# Green ticks and green progress blocks.
"check.mark" = "#21a121"
"check.border" = "#1c5180"
"progress.bar" = "#2bb52b"
# Light blue menus and toolbar hover.
"menu.hot" = "#c1d2ee"
"toolbar.hot" = "#c1d2ee"
# Lavender scroll thumbs and beige column headers.
"scroll.thumb" = "#c8d6fb"
"header" = "#ebeadb"
# The deep blue title bar.
"caption" = "#0a54e0"
"caption.text" = "#ffffff"
"caption.close" = "#e0441c"
"caption.button" = "#2663e8"

[dark]
"button" = "#2a3450"
"button.border" = "#6a80b4"
"button.bottom" = "#6a80b4"
"button.glow" = "#e0a13a"
"gloss" = "#4a5878"
"check.mark" = "#4fc24f"
"check.border" = "#6a80b4"
"progress.bar" = "#2fae2f"
"menu.hot" = "#2f4470"
"toolbar.hot" = "#2f4470"
"scroll.thumb" = "#4a5680"
"header" = "#2a2f3c"
"caption" = "#0b3fa8"
"caption.text" = "#ffffff"
"caption.close" = "#c8401c"
"caption.button" = "#1a4fb8"
)";

// The word gloss has two unrelated uses: progress = "gloss" under [controls] picks a drawing style
// by name, while "gloss" under [light] and [dark] is a colour. Style names must match an entry of
// their control's list exactly, as set_control_style() refuses others. The light caption is pale,
// so its text is black at about 11:1, where white would reach only 1.9:1; the dark caption turns
// this round and takes white. "radius.check" stays 0 although the general radius is 2, which keeps
// the check boxes square.
constexpr std::string_view aero = R"(# Aero: one of Harvel's built-in themes, and an example of a theme file.
# It follows the feel of Windows 7: only the feel of its colours and
# shapes is taken, with icons drawn for Harvel. It shows glossy two-tone
# buttons, a glossy green progress bar and a glass title bar.
name = "Aero"
icons = "color"
icon-set = "aero"

[seeds.light]
background = "#f0f0f0"
surface = "#ffffff"
header = "#ffffff"
text = "#000000"
accent = "#3274c2"
selection = "#cce8ff"
error = "#c42b1c"
warning = "#9d5d00"
success = "#0f7b0f"

[seeds.dark]
background = "#22272e"
surface = "#1a1e24"
header = "#1a1e24"
text = "#ffffff"
accent = "#5aa4e6"
selection = "#25476b"
error = "#ff8f8f"
warning = "#f7c35c"
success = "#6ccb5f"

[controls]
scroll = "classic"
field-focus = "border"
focus = "dotted"
progress = "gloss"
button = "aero"
check = "aero"
caption = "aero"

[sizes]
radius = 2
"radius.button" = 3
"radius.part" = 2
"radius.check" = 0
"radius.flyout" = 4
"radius.menu-item" = 3
"radius.popup" = 3
"radius.toolkit" = 2

[light]
# Glossy two-tone buttons.
"gloss" = "#ffffff"
"button" = "#cfcfcf"
"button.hot" = "#a9daf6"
"button.pressed" = "#8ccbf0"
"button.border" = "#707070"
"button.bottom" = "#707070"
# Quiet check boxes with a dark blue tick.
"check.border" = "#8e8f8f"
"check.mark" = "#1c3f78"
"check.on" = "#f4f4f4"
# A glossy green progress bar.
"progress.bar" = "#06b025"
# Light blue menus.
"menu.hot" = "#d8e6f8"
# The glass title bar.
"caption" = "#9cc0e6"
"caption.text" = "#000000"
"caption.close" = "#c74343"

[dark]
"gloss" = "#7a828e"
"button" = "#3b4048"
"button.hot" = "#2b5b86"
"button.pressed" = "#234a6e"
"button.border" = "#5a6270"
"button.bottom" = "#5a6270"
"check.border" = "#7a828e"
"check.mark" = "#8fc4f5"
"check.on" = "#2a2f37"
"progress.bar" = "#2fbf4f"
"menu.hot" = "#2b4562"
"caption" = "#2a3a4f"
"caption.text" = "#ffffff"
"caption.close" = "#b83a3a"
)";

// The default button's text changes sides between the variants because its face does: black reads
// at about 7.5:1 on the light "#5c9cf0", where white would get 2.8:1, and white reads at about
// 4.9:1 on the dark "#2f6fd0". "check.on" repeats "button.accent" in both variants, so ticked
// boxes and the default button share one blue. "button.bottom" is 16 steps per channel darker than
// "button.border", which gives the lower edge its weight. The caption's hover and press are black
// veils of 8 % and 15 % in light, and white ones of 10 % and 16 % in dark.
constexpr std::string_view aqua = R"(# Aqua: one of Harvel's built-in themes, and an example of a theme file.
# It follows the feel of Mac OS X Leopard: only the feel of its colours
# and shapes is taken, with icons drawn for Harvel. It shows gel buttons
# with a blue default button, gel check boxes and a grey title bar with
# graphite buttons. The dark palette is the same look at night.
name = "Aqua"
icons = "color"
icon-set = "aqua"

[seeds.light]
background = "#e8e8e8"
surface = "#ffffff"
header = "#ffffff"
text = "#000000"
accent = "#3875d7"
selection = "#3875d7"
error = "#c42b1c"
warning = "#9d5d00"
success = "#1e7f2e"

[seeds.dark]
background = "#2b2b2b"
surface = "#1e1e1e"
header = "#1e1e1e"
text = "#ffffff"
accent = "#5a9cf5"
selection = "#2c5aa0"
error = "#ff8f80"
warning = "#f7c35c"
success = "#6ccb5f"

[controls]
scroll = "classic"
field-focus = "ring"
focus = "ring"
progress = "gloss"
button = "aqua"
check = "aqua"
caption = "aqua"

[sizes]
radius = 3
"radius.part" = 3
"radius.check" = 3
"radius.flyout" = 6
"radius.menu-item" = 0
"radius.popup" = 4
"radius.toolkit" = 3

[light]
# Gel buttons, the default one in blue.
"button" = "#f6f6f6"
"button.border" = "#9a9a9a"
"button.bottom" = "#8a8a8a"
"button.accent" = "#5c9cf0"
"button.accent.text" = "#000000"
"gloss" = "#ffffff"
# Gel check boxes and a blue focus ring.
"check.on" = "#5c9cf0"
"check.border" = "#8a8a8a"
"focus.ring" = "#6fa3ef"
# A blue gel progress bar.
"progress.bar" = "#4a8ee8"
# A grey menu and title bar with graphite buttons and a red close button.
"menubar" = "#cbcbcb"
"menubar.bottom" = "#cbcbcb"
"caption" = "#cbcbcb"
"caption.text" = "#000000"
"caption.button" = "#8f9db3"
"caption.close" = "#e0443e"
"caption.hot" = "#00000014"
"caption.pressed" = "#00000026"

[dark]
"button" = "#4a4a4a"
"button.border" = "#6a6a6a"
"button.bottom" = "#5a5a5a"
"button.accent" = "#2f6fd0"
"button.accent.text" = "#ffffff"
"gloss" = "#6a6a6a"
"check.on" = "#2f6fd0"
"check.border" = "#7a7a7a"
"focus.ring" = "#5a9cf5"
"progress.bar" = "#3b7be0"
"menubar" = "#3a3a3a"
"menubar.bottom" = "#3a3a3a"
"caption" = "#3a3a3a"
"caption.text" = "#ffffff"
"caption.button" = "#68768c"
"caption.close" = "#c8403a"
"caption.hot" = "#ffffff1a"
"caption.pressed" = "#ffffff2a"
)";

// The light accent seed is darker than the emerald fill because it also has to read on white:
// "#17a673" reaches about 3.1:1 there, just over the accent's floor of 3, while "#3ecf8e" reaches
// 2:1. The [light] table therefore names the brighter fill again for buttons, checks and progress.
// The dark accent seed already is that fill, so [dark] does not repeat it. Text on the fill is
// "#171717" at about 9:1, where white would get 2:1; this is why "selection.text" is near-black
// even in the dark variant.
constexpr std::string_view emerald = R"(# Emerald: one of Harvel's built-in themes, and an example of a theme
# file. Its rule: emerald only as a fill, never as small text on white;
# near-black text on green; corners of 6 everywhere; Metro's one-colour
# icons.
name = "Emerald"
icons = "mono"
icon-set = "metro"

[seeds.light]
background = "#ffffff"
surface = "#ffffff"
header = "#fafafa"
text = "#171717"
accent = "#17a673"
selection = "#3ecf8e"
error = "#d1004f"
warning = "#8a6100"
success = "#0e7a55"

[seeds.dark]
background = "#1c1c1c"
surface = "#202020"
header = "#202020"
text = "#ffffff"
accent = "#3ecf8e"
selection = "#3ecf8e"
error = "#ff8095"
warning = "#ffdb13"
success = "#3ecf8e"

[controls]
scroll = "overlay"
field-focus = "ring"
focus = "ring"
progress = "bar"
button = "fluent"
check = "fluent"
caption = "metro"

[sizes]
radius = 6
"radius.button" = 6
"radius.part" = 4
"radius.check" = 4
"radius.flyout" = 10
"radius.menu-item" = 6
"radius.popup" = 8
"radius.toolkit" = 6
border = 1
focus-line = 2
"list.row" = 19
"list.header" = 26

[light]
# Accent fills in the light emerald with near-black text.
"button.accent" = "#3ecf8e"
"button.accent.text" = "#171717"
"check.on" = "#3ecf8e"
"check.mark" = "#171717"
"progress.bar" = "#3ecf8e"
"progress.track" = "#ededed"
"focus.ring" = "#17a673"
"selection.text" = "#171717"
"tree.lines" = "#dedede"
# The kind chips.
"chip.web" = "#d9f6e7"
"chip.torrent" = "#ece6fa"
"chip.text" = "#171717"

[dark]
"progress.track" = "#333333"
"focus.ring" = "#3ecf8e"
"selection.text" = "#171717"
"tree.lines" = "#2e2e2e"
"chip.web" = "#12352a"
"chip.torrent" = "#211a33"
"chip.text" = "#e6e6e6"
)";

// Each row is an id and its text. The id becomes the theme's id and, with ".toml" added, the file
// name handed to the parser. Row order is the list order: builtins() puts row 0 in its slot 1,
// after the classic theme, and row 7 in slot 8. A new row needs the count 8 raised here and in
// builtin_texts(), and the 9 raised in builtins().
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> texts{{
    {"high-contrast", high_contrast},
    {"metro", metro},
    {"adwaita", adwaita},
    {"breeze", breeze},
    {"luna", luna},
    {"aero", aero},
    {"aqua", aqua},
    {"emerald", emerald},
}};

}  // namespace

// The span views a constant with static storage, as do the string views in it, so callers may keep
// either for the whole run. Its extent is part of the type, so a table of another length does not
// compile.
std::span<const std::pair<std::string_view, std::string_view>, 8> builtin_texts() { return texts; }

}  // namespace harvel::ui::theme

/*
 * Static tables tie each control key to its field in Controls and to the style names whose
 * positions are the stored values.
 */
#include "ui/theme/controls.h"

namespace harvel::ui::theme {
namespace {

// Position is the stored byte, so "classic" is 1; a name inserted before another renumbers those
// after it.
constexpr std::array<std::string_view, 2> scroll{"overlay", "classic"};
constexpr std::array<std::string_view, 3> field_focus{"line", "border", "ring"};
constexpr std::array<std::string_view, 3> focus{"dotted", "ring", "frame"};
constexpr std::array<std::string_view, 4> progress{"line", "bar", "blocks", "gloss"};
constexpr std::array<std::string_view, 5> button{"fluent", "breeze", "luna", "aero", "aqua"};
constexpr std::array<std::string_view, 7> check{"fluent", "square", "adwaita", "breeze", "luna", "aero", "aqua"};
constexpr std::array<std::string_view, 7> caption{"system", "metro", "adwaita", "breeze", "luna", "aero", "aqua"};

// The entries view the arrays above, whose static storage keeps the returned span valid. The
// span's fixed extent must match this array's size.
constexpr std::array<ControlKey, 7> keys{{
    {"scroll", &Controls::scroll, scroll},
    {"field-focus", &Controls::field_focus, field_focus},
    {"focus", &Controls::focus, focus},
    {"progress", &Controls::progress, progress},
    {"button", &Controls::button, button},
    {"check", &Controls::check, check},
    {"caption", &Controls::caption, caption},
}};

}  // namespace

std::span<const ControlKey, 7> control_keys() { return keys; }

}  // namespace harvel::ui::theme

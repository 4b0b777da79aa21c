#pragma once
// The desktop form of the program's windows under an EWMH window manager,
// applied after they are made and again each frame (repeating changes
// nothing): framed dialogs owned by the main window (transient, no taskbar
// button, fixed size) with the window manager's caption in the theme's
// dark or light variant; windows that draw their own caption (no window
// manager decoration); popups that never take the focus; showing and
// raising without activating. Windows are reached by the handle their
// caller holds (the dialog frame's registry), so two windows of one title
// are each reached; the main window's caption and variant by its title. A
// window that is not ours, or a title that names none, changes nothing
// and gives false (or absent). Window thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/host/desktop/window_records.h"

struct GLFWwindow;

namespace harvel::ui::host::win32 {

// A window drawing its own caption, fixed in size. `extra_item` is the
// window-menu entry the progress window asks for; X11 lets no program
// extend the window manager's menu, so it is never shown (the progress
// window hides through its drawn button).
std::pair<bool, GLFWwindow*> place_window(GLFWwindow* window, InnerSize inner_size, double scale,
                                          const std::optional<std::string>& extra_item);
void make_caption_less(GLFWwindow* window, FrameKind kind);
// The main window with its drawn caption (on) or the window manager's (off).
std::pair<bool, GLFWwindow*> set_main_caption_less(std::string_view title, bool on);

// The caption colour is the compositor's: its record is kept and nothing
// is set.
void set_caption_color(GLFWwindow* window, std::uint32_t colour);

// _GTK_THEME_VARIANT "dark" or "light", written only when it changes.
bool set_dark_title_bar(std::string_view title, bool dark);
// There are no native menus to darken: the choice is only kept.
void set_menu_dark_mode(bool dark);

// The window manager's own window menu at (x, y) in screen pixels.
void show_system_menu(GLFWwindow* window, int x, int y, bool resizable);

// Menus (not activatable: a popup menu that refuses the focus) or the
// drop target and chrome windows (activatable: a utility window); true
// when made a popup now; the border is the compositor's to draw.
bool make_popup(GLFWwindow* window, bool activatable);

enum class Raise : std::uint8_t { raised, not_raised, absent };

// The per-window records of the caption: layout, hide request, caption
// flags.
void forget_window(GLFWwindow* window);

// A framed dialog: `light` follows the theme, `scale` is pixels per point.
bool style_dialog_window(GLFWwindow* window, InnerSize inner_size, bool light, double scale);
// A download's progress window in the window manager's frame: a top-level
// window of its own (not owned, its own taskbar entry), fixed in size.
bool style_top_level_window(GLFWwindow* window, InnerSize inner_size, bool light, double scale);
// A dialog drawing its own caption, owned like a framed dialog (the dialog
// frame's call), placed as `place_window` places it.
std::pair<bool, GLFWwindow*> with_window(GLFWwindow* window, InnerSize inner_size, double scale);
bool set_dark_title_bar(GLFWwindow* window, bool dark);
void show_without_activating(GLFWwindow* window);
Raise raise_without_activating(GLFWwindow* window);
bool is_hidden(GLFWwindow* window);

// While the off-screen switch is on: no window of ours takes the focus.
void no_activate_own_windows();

}  // namespace harvel::ui::host::win32

#pragma once
// Whether the desktop asks for access letters drawn at all times, not only
// while Alt is held (GTK's gtk-auto-mnemonics off, which its XSETTINGS
// manager says as Gtk/AutoMnemonics 0). The theme check sets it from the
// look watch's reading; every window's captions read it. Any thread.

namespace harvel::ui::theme {

bool desktop_letters_always();
// True when it changed. Off until it is first set.
bool set_desktop_letters_always(bool always);

}  // namespace harvel::ui::theme

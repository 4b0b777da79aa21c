#pragma once
// The display services over the X server: the clipboard on a connection
// of its own, the root window's key grab, the screen-saver extension's idle
// time and the XSETTINGS manager's text settings. The programs that open
// windows install them at their start; a test that needs the X server's
// own services installs them too.

namespace harvel::platform::x11 {

// Installs them for the process (once; a later call does nothing).
void install_x11_display_services();

}  // namespace harvel::platform::x11

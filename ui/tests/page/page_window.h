#pragma once
// A test page in a window of the host, shared by the programs that show
// one (the gallery, the theme's test window and swatch board): the host on
// the display, our text engine, the look the main window's creation
// starts with (the classic theme, the dark-mode flag from the desktop),
// one window of the page's size at QRV_ZOOM and the page's body each
// frame, in the page's interface language. It prints "<name> drawn" once the fonts the page needs have been
// found and drawn, so a script knows when to take its screenshot, and runs
// until its window is closed. With `--shot FILE` it writes the window's
// pixels there as PNG at that point and ends.

#include <functional>
#include <string>

#include "ui/host/frame/ui.h"
#include "ui/text/text_engine.h"

namespace harvel::ui::page {

struct PageWindow {
    std::string name;  // the program's name in its messages
    std::string title;
    float width = 0;  // points
    float height = 0;
    std::function<host::FrameBody(text::TextEngine&)> body;
    std::string language = "en";  // the interface language the page runs in
    bool decorated = true;        // false: the page draws its own caption
    std::function<bool()> done = {};  // the page asks to end (none: only closing ends it)
    // Called once the window is open with a wake any thread may call for
    // a new frame.
    std::function<void(std::function<void()>)> started = {};
};

// The program's exit code: 0, 1 when the window did not open or run, 2
// for unknown arguments.
int run_page_window(const PageWindow& page, int argc, char** argv);

}  // namespace harvel::ui::page

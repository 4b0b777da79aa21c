// The gallery program: one window showing the page at the interface zoom
// (QRV_ZOOM when set), in the look of the desktop (light where nothing
// asks for dark). It prints "gallery drawn" once the fonts the page needs
// have been found and drawn, so a script knows when to take its
// screenshot; it runs until its window is closed. With `--shot FILE` it
// writes the window's pixels there as PNG at that point and ends.

#include "ui/tests/gallery/gallery.h"
#include "ui/tests/gallery/gallery_frame.h"
#include "ui/tests/page/page_window.h"

int main(int argc, char** argv) {
    using namespace harvel::ui;
    return page::run_page_window({.name = "gallery",
                                  .title = "Harvel gallery",
                                  .width = gallery::page_width,
                                  .height = gallery::page_height,
                                  .body = gallery::gallery_body},
                                 argc, argv);
}

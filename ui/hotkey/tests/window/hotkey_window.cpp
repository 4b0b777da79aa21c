// The hot-key capture's test window: each frame's key events through
// capture_hotkey, every decision printed as a line ("hotkey ctrl=1 alt=1
// shift=0 super=0 key=25", "cancel", "clear") for the Xvfb test, which
// types into it with xdotool under a keyboard layout of its choosing.

#include <cstdio>

#include "ui/hotkey/hotkey_capture.h"
#include "ui/tests/page/page_window.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::hotkey {
namespace {

void print(const HotkeyCapture& capture) {
    switch (capture.kind) {
        case CaptureKind::Nothing: return;
        case CaptureKind::Cancel: std::printf("cancel\n"); break;
        case CaptureKind::Clear: std::printf("clear\n"); break;
        case CaptureKind::Key: {
            const auto& h = capture.hotkey;
            std::printf("hotkey ctrl=%d alt=%d shift=%d super=%d key=%d\n", h.ctrl, h.alt, h.shift, h.super,
                        static_cast<int>(h.key));
            break;
        }
    }
    std::fflush(stdout);
}

host::FrameBody body(text::TextEngine&) {
    return [](host::Ui& ui) {
        const widgets::Painter painter{.list = &ui.painter(), .pixels_per_point = ui.window().pixels_per_point};
        widgets::paint_box(painter, {0, 0, 320, 120}, theme::rgb(0xf0, 0xf0, 0xf0));
        print(capture_hotkey(ui.input().events));
    };
}

}  // namespace
}  // namespace harvel::ui::hotkey

int main(int argc, char** argv) {
    using namespace harvel::ui;
    return page::run_page_window(
        {.name = "hotkey", .title = "Harvel hot key", .width = 320, .height = 120, .body = hotkey::body}, argc, argv);
}

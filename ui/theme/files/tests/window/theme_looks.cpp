// The theme's looks in one window, for screenshots of each theme: its
// caption (our own bar where the theme names a caption look, the window
// manager's otherwise), a check box, a radio group with a disabled middle,
// push buttons and the dialogs' OK / Cancel row, and the theme's name in
// English and Persian. The theme is the one QRV_THEME names; QRV_DARK=1
// asks for the dark palette. Prints "looks drawn" once its fonts are in.

#include <cstdlib>
#include <string>

#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/button_row.h"
#include "ui/buttons/push/push_button.h"
#include "ui/caption/caption_bar.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"
#include "ui/widgets/mirror/mirror_frame.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::theme::testing {
namespace {

constexpr float width = 460;
constexpr float height = 300;

struct Page {
    bool start_now = true;
    int choice = 0;
};

void page_body(memory::WidgetUi& ui, Page& page) {
    using namespace buttons::winui;
    if (std::getenv("QRV_DARK") != nullptr) set_dark_mode(true);
    widgets::MirrorScope frame(0, ui.window().width);
    // The window's face: the page runner clears to no theme's colour.
    widgets::fill_rect(ui.painter(), {0, 0, ui.window().width, ui.window().height}, active_palette().window, 0);
    float top = 12;
    const Theme& theme = current();
    if (theme.controls.caption != 0) {
        const caption::CaptionButton own[] = {{caption::CaptionKind::close, true},
                                              {caption::CaptionKind::maximize, true},
                                              {caption::CaptionKind::minimize, true}};
        caption::caption_bar(ui, {0, 0, ui.window().width, caption::caption_bar_height}, "Harvel - " + theme.name, own);
        top += caption::caption_bar_height;
    }
    const Colour text = active_palette().text;
    memory::winui::label(ui, 20, top, "Theme: " + theme.name, text);
    memory::winui::label(ui, 240, top, "پوستهٔ برنامه", text);
    check_box(ui, page.start_now, 20, top + 28, "Start downloads at once", true);
    bool off = false;
    check_box(ui, off, 240, top + 28, "Ask each time", true);
    const std::string_view choices[] = {"Download now", "Download later", "Ask each time"};
    for (int i = 0; i < 3; ++i) {
        if (radio_button(ui, page.choice == i, 20, top + 56 + 20 * static_cast<float>(i),
                         choices[static_cast<std::size_t>(i)], i != 1)
                .clicked) {
            page.choice = i;
        }
    }
    push_button(ui, {240, top + 56, 330, top + 79}, "Browse...", ButtonKind::normal, false);
    push_button(ui, {340, top + 56, 430, top + 79}, "Retry", ButtonKind::normal, false);
    button_row(ui, {{"&OK", ButtonKind::default_button}, {"Cancel", ButtonKind::normal}}, 20, top + 140, 0,
               width - 40);
}

}  // namespace
}  // namespace harvel::ui::theme::testing

int main(int argc, char** argv) {
    using namespace harvel::ui;
    theme::testing::Page page;
    const char* name = std::getenv("QRV_THEME");
    // The window manager's caption stands where the theme names none.
    const bool system_caption = name == nullptr || std::string_view(name) == "classic" ||
                                std::string_view(name) == "high-contrast";
    return page::run_page_window(
        {.name = "looks",
         .title = std::string("Harvel - ") + (name ? name : "classic"),
         .width = theme::testing::width,
         .height = theme::testing::height,
         .body = [&](text::TextEngine& engine) {
             return memory::memory_body(&engine, [&](memory::WidgetUi& ui) { theme::testing::page_body(ui, page); });
         },
         .decorated = system_caption},
        argc, argv);
}

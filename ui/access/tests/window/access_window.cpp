// The screen reader's demo window: a list box of downloads with its rows,
// a checked check box (focused at the start), a password field and an OK
// button, exported through the AT-SPI bridge when a screen reader is on.
// Prints "access drawn" once its fonts are in, "bridge running" or
// "bridge inactive" once the bridge knows, and "clicked OK" for each
// click of OK, whether by the pointer or a reader's action.

#include <cstdio>
#include <string>
#include <vector>

#include "ui/access/screen_reader_bridge.h"
#include "ui/buttons/check/check_box.h"
#include "ui/buttons/push/push_button.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/interaction/focus.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"
#include "ui/text/text_engine.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/fields.h"
#include "ui/widgets/paint/lines.h"

namespace harvel::ui::access::testing {
namespace {

using widgets::Rect;

constexpr float width = 360;
constexpr float height = 250;
constexpr const char* title = "Harvel screen reader demo";
constexpr const char* rows[] = {"ubuntu-24.04.iso", "holiday-photos.zip", "talk-recording.mp3"};

struct Page {
    bool checked = true;
    bool focus_asked = false;
    BridgeState told = BridgeState::not_started;
    std::size_t selected = 1;
};

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void page_body(memory::WidgetUi& ui, Page& page) {
    const BridgeState state = bridge_state();
    if (state != page.told && (state == BridgeState::running || state == BridgeState::inactive)) {
        say(state == BridgeState::running ? "bridge running" : "bridge inactive");
        page.told = state;
    }
    const theme::Palette& palette = theme::active_palette();

    // The list box: its rows are nodes of their own, one selected.
    memory::winui::label(ui, 12, 20, "Downloads", palette.text);
    const Rect list{12, 28, 220, 28 + 3 * 20 + 2};
    widgets::paint_field(ui.painter(), list, widgets::FieldState::normal);
    const memory::UiId list_id = memory::pair_id("demo-list", ui.window_key());
    if (memory::AccessNode* node = memory::ui_access::describe(ui, list_id, memory::AccessRole::list, list))
        node->name = "Downloads";
    memory::ui_access::set_size(ui, list_id, std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Rect row{list.x0 + 1, list.y0 + 1 + static_cast<float>(i) * 20, list.x1 - 1,
                       list.y0 + 1 + static_cast<float>(i + 1) * 20};
        if (i == page.selected) widgets::fill_rect(ui.painter(), row, palette.accent, 0);
        memory::winui::label(ui, row.x0 + 4, row.y0 + 14, rows[i], i == page.selected ? palette.button_accent_text : palette.text);
        const memory::UiId row_id = memory::child_id(list_id, rows[i]);
        memory::ui_access::describe(ui, row_id, memory::AccessRole::list_option, row);
        memory::ui_access::download_row(ui, row_id, rows[i], i == page.selected, i + 1, std::size(rows), row,
                                        ui.window().pixels_per_point);
    }

    // The check box, focused at the start.
    const memory::Response check = buttons::winui::check_box(ui, page.checked, 12, 104, "Start downloads at once", true);
    if (!page.focus_asked) {
        memory::ui_memory::request_focus(ui, check.id);
        page.focus_asked = true;
    }

    // The password field: a reader gets its caption, never its text.
    memory::winui::label(ui, 12, 143, "Password:", palette.text);
    const Rect field{90, 128, 240, 150};
    widgets::paint_field(ui.painter(), field, widgets::FieldState::normal);
    memory::winui::label(ui, field.x0 + 4, field.y0 + 15, "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022", palette.text);
    const memory::UiId password_id = memory::pair_id("demo-password", ui.window_key());
    if (memory::AccessNode* node = memory::ui_access::describe(ui, password_id, memory::AccessRole::edit, field)) {
        node->name = "Password";
        node->value = "hunter2-do-not-read";
        node->password = true;
    }

    const memory::Response ok = buttons::winui::text_button(ui, {width - 90, height - 36, width - 12, height - 12}, "OK",
                                                            widgets::ButtonKind::default_button, false, std::nullopt);
    if (ok.clicked) say("clicked OK");
}

// Each pass as the main window runs one: the reader's requests first,
// then the body, named with the window's title.
host::FrameBody accessible_body(text::TextEngine& engine, Page& page) {
    return [&engine, &page](host::Ui& pass) {
        forward_requests();
        engine.set_pixels_per_point(pass.window().pixels_per_point);
        engine.begin_frame();
        memory::WidgetUi ui(pass, &engine);
        memory::ui_access::name_window(ui, title);
        page_body(ui, page);
    };
}

}  // namespace
}  // namespace harvel::ui::access::testing

int main(int argc, char** argv) {
    using namespace harvel::ui;
    access::testing::Page page;
    const int code = page::run_page_window(
        {.name = "access",
         .title = access::testing::title,
         .width = access::testing::width,
         .height = access::testing::height,
         .body = [&](text::TextEngine& engine) { return access::testing::accessible_body(engine, page); },
         .language = "en",
         .decorated = true,
         .done = {},
         .started = [](std::function<void()> wake) {
             access::start_screen_reader_bridge({.application = "Harvel", .wake = std::move(wake)});
         }},
        argc, argv);
    access::stop_screen_reader_bridge();
    return code;
}

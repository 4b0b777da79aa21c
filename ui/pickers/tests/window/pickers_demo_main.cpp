// The demo window of the file and folder requests, for the Xvfb test: a
// save-path field with its "..." button (the "file-info-save-as" request)
// and the window's frame counter, drawn again every 100 ms so that a
// frozen window shows. Each change of the field and each frame's number go
// to stdout ("field: PATH", "frame N" every tenth frame). `--persian` runs
// the interface, and so the dialog's title, in Persian.

#include <cstdio>
#include <string>
#include <string_view>

#include "i18n/ui_locale.h"
#include "ui/buttons/push/push_button.h"
#include "ui/memory/labels/label.h"
#include "ui/pickers/pick.h"
#include "ui/pickers/recipes.h"
#include "ui/tests/page/page_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/painter.h"

int main(int argc, char** argv) {
    using namespace harvel::ui;
    std::string field;
    const bool persian = argc > 1 && std::string_view(argv[argc - 1]) == "--persian";
    if (persian) --argc;
    return page::run_page_window(
        {.name = "pickers",
         .title = "Harvel pickers",
         .width = 520,
         .height = 140,
         .body =
             [&](text::TextEngine& engine) {
                 return memory::memory_body(&engine, [&](memory::WidgetUi& ui) {
                     const auto colour = theme::active_palette().text;
                     memory::winui::label(ui, 16, 34, "Save as:", colour);
                     memory::winui::label(ui, 90, 34, field.empty() ? "(none)" : field, colour);
                     const auto button = buttons::winui::push_button(ui, widgets::Rect{440, 18, 500, 44}, "...",
                                                                     widgets::ButtonKind::normal, true);
                     if (button.clicked) {
                         pickers::RecipeFill fill;
                         fill.folder = field;
                         pickers::winui::pick(ui, "file-info-save-as",
                                              *pickers::request_for("file-info-save-as", fill));
                     }
                     if (auto chosen = pickers::winui::pick_answer(ui, "file-info-save-as")) {
                         field = chosen->string();
                         std::printf("field: %s\n", field.c_str());
                     }
                     const auto frame = ui.window().frame_number;
                     memory::winui::label(ui, 16, 90, "frame " + std::to_string(frame), colour);
                     if (frame % 10 == 0) std::printf("frame %llu\n", static_cast<unsigned long long>(frame));
                     std::fflush(stdout);
                     ui.request_frame_after(0.1);
                 });
             },
         .language = persian ? "fa" : "en"},
        argc, argv);
}

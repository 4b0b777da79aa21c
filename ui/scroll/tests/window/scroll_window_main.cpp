// The scroll test window as a program, run by the page runner: "scroll
// drawn" once its fonts are in, then its reports on stdout. `--persian`
// runs the interface in Persian, right to left; `--thin` draws the bars
// in the thin look instead of the classic one.

#include <cstring>
#include <vector>

#include "i18n/ui_locale.h"
#include "scroll_window.h"
#include "ui/tests/page/page_window.h"

int main(int argc, char** argv) {
    using namespace harvel::ui;
    scroll::testing::WindowState state;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--persian") == 0) {
            state.persian = true;
        } else if (std::strcmp(argv[i], "--thin") == 0) {
            state.classic = false;
        } else {
            rest.push_back(argv[i]);
        }
    }
    return page::run_page_window(
        {.name = "scroll",
         .title = "Harvel scroll",
         .width = scroll::testing::window_width,
         .height = scroll::testing::window_height,
         .body =
             [&](text::TextEngine& engine) {
                 return memory::memory_body(&engine, [&](memory::WidgetUi& ui) {
                     harvel::i18n::set_ui_language(state.persian ? "fa" : "en");
                     scroll::testing::scroll_window(ui, state);
                 });
             },
         .language = state.persian ? "fa" : "en"},
        static_cast<int>(rest.size()), rest.data());
}

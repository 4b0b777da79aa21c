// The buttons' test window as a program, run by the page runner: "buttons
// drawn" once its fonts are in, then the dialog's reports on stdout.
// `--page dialog|buttons|checks` picks the page (the dialog by default),
// `--persian` runs the interface in Persian, right to left.

#include <cstring>
#include <vector>

#include "buttons_window.h"
#include "i18n/ui_locale.h"
#include "ui/tests/page/page_window.h"

int main(int argc, char** argv) {
    using namespace harvel::ui;
    buttons::testing::Page page = buttons::testing::Page::dialog;
    bool persian = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--persian") == 0) {
            persian = true;
        } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
            const std::string_view name = argv[++i];
            page = name == "buttons" ? buttons::testing::Page::buttons
                   : name == "checks" ? buttons::testing::Page::checks
                                      : buttons::testing::Page::dialog;
        } else {
            rest.push_back(argv[i]);
        }
    }
    const bool dialog = page == buttons::testing::Page::dialog;
    buttons::testing::DialogState state;
    return page::run_page_window(
        {.name = "buttons",
         .title = "Harvel buttons",
         .width = dialog ? buttons::testing::dialog_width : buttons::testing::looks_width,
         .height = dialog ? buttons::testing::dialog_height : buttons::testing::looks_height,
         .body =
             [&](text::TextEngine& engine) {
                 return memory::memory_body(&engine, [&, persian](memory::WidgetUi& ui) {
                     harvel::i18n::set_ui_language(persian ? "fa" : "en");
                     buttons::testing::buttons_page(ui, page, state);
                 });
             }},
        static_cast<int>(rest.size()), rest.data());
}

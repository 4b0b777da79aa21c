// The text fields' test dialog as a program, run by the page runner:
// "edit drawn" once its fonts are in, then the dialog's reports on
// stdout. `--persian` runs the interface in Persian, right to left.

#include <cstring>
#include <vector>

#include "edit_window.h"
#include "i18n/ui_locale.h"
#include "ui/tests/page/page_window.h"

int main(int argc, char** argv) {
    using namespace harvel::ui;
    bool persian = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--persian") == 0) persian = true;
        else rest.push_back(argv[i]);
    }
    edit::testing::DialogState state;
    return page::run_page_window(
        {.name = "edit",
         .title = "Harvel text fields",
         .width = edit::testing::dialog_width,
         .height = edit::testing::dialog_height,
         .body =
             [&](text::TextEngine& engine) {
                 return memory::memory_body(&engine, [&, persian](memory::WidgetUi& ui) {
                     harvel::i18n::set_ui_language(persian ? "fa" : "en");
                     edit::testing::edit_dialog(ui, state);
                 });
             },
         .language = persian ? "fa" : "en"},
        static_cast<int>(rest.size()), rest.data());
}

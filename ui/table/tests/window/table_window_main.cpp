// The table's demo dialog as a program, run by the page runner: "table
// drawn" once its fonts are in, then the dialog's reports on stdout.
// `--persian` runs the interface in Persian, right to left.

#include <cstring>
#include <vector>

#include "i18n/ui_locale.h"
#include "table_window.h"
#include "ui/tests/page/page_window.h"

int main(int argc, char** argv) {
    using namespace harvel::ui;
    bool persian = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--persian") == 0) persian = true;
        else rest.push_back(argv[i]);
    }
    table::testing::DemoState state;
    return page::run_page_window(
        {.name = "table",
         .title = "Harvel table",
         .width = table::testing::dialog_width,
         .height = table::testing::dialog_height,
         .body =
             [&](text::TextEngine& engine) {
                 return memory::memory_body(&engine, [&, persian](memory::WidgetUi& ui) {
                     harvel::i18n::set_ui_language(persian ? "fa" : "en");
                     table::testing::table_dialog(ui, state, persian);
                 });
             },
         .language = persian ? "fa" : "en"},
        static_cast<int>(rest.size()), rest.data());
}

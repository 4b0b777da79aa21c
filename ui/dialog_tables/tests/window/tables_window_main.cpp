// The dialogs' tables' demo window as a program, run by the page runner.
// `--persian` runs the interface in Persian, right to left.

#include <cstring>
#include <vector>

#include "i18n/ui_locale.h"
#include "tables_window.h"
#include "ui/tests/page/page_window.h"

// Takes `--persian` out of the arguments wherever it stands and passes the others, program name
// first, on to the page runner.
int main(int argc, char** argv) {
    using namespace harvel::ui;
    bool persian = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--persian") == 0)
            persian = true;
        else
            rest.push_back(argv[i]);
    }
    // Lives in main, outside the frame callback, so the records and list states last from frame to
    // frame; the lambdas hold it by reference.
    dialog_tables::testing::Demo demo;
    return page::run_page_window(
        {.name = "tables",
         .title = "Harvel tables",
         .width = dialog_tables::testing::dialog_width,
         .height = dialog_tables::testing::dialog_height,
         .body =
             [&](text::TextEngine& engine) {
                 return memory::memory_body(&engine, [&, persian](memory::WidgetUi& ui) {
                     // Set before the page is drawn, as its texts are translated while drawing.
                     harvel::i18n::set_ui_language(persian ? "fa" : "en");
                     dialog_tables::testing::tables_dialog(ui, demo, persian);
                 });
             },
         .language = persian ? "fa" : "en"},
        static_cast<int>(rest.size()), rest.data());
}

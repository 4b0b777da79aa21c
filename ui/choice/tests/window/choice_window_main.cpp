// The choice controls' test dialog as a program, run by the page runner:
// "choice drawn" once its fonts are in, then the dialog's reports on
// stdout. `--persian` runs the interface in Persian, right to left;
// `--pseudo` in the pseudo locale, whose longer names squeeze a short tab
// row (`--narrow`).

#include <cstring>
#include <vector>

#include "choice_window.h"
#include "i18n/catalog.h"
#include "i18n/ui_locale.h"
#include "ui/tests/page/page_window.h"

int main(int argc, char** argv) {
    using namespace harvel::ui;
    bool persian = false;
    bool pseudo = false;
    choice::testing::DialogState state;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--persian") == 0) persian = true;
        else if (std::strcmp(argv[i], "--pseudo") == 0) pseudo = true;
        else if (std::strcmp(argv[i], "--narrow") == 0) state.narrow = true;
        else rest.push_back(argv[i]);
    }
    return page::run_page_window(
        {.name = "choice",
         .title = "Harvel choice controls",
         .width = choice::testing::dialog_width,
         .height = choice::testing::dialog_height,
         .body =
             [&](text::TextEngine& engine) {
                 return memory::memory_body(&engine, [&, persian, pseudo](memory::WidgetUi& ui) {
                     if (pseudo) harvel::i18n::apply_ui_locale(harvel::i18n::pseudo_locale);
                     else harvel::i18n::set_ui_language(persian ? "fa" : "en");
                     choice::testing::choice_dialog(ui, state);
                 });
             },
         .language = persian ? "fa" : "en"},
        static_cast<int>(rest.size()), rest.data());
}

// Prints what the text lookup gives in this process's environment, so a test
// can start it under chosen locale variables: the default language is read
// from the environment once per process.
#include <cstdio>

#include "i18n/regional_prefs.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"

int main() {
    using namespace harvel::i18n;
    const std::string file = tr_n(1, "{n} file", "{n} files");
    const std::string german = number_format_for("de", system_regional_prefs())->decimal(1234567.5, 1);
    std::printf("language=%s\n", std::string(ui_language()).c_str());
    std::printf("tr=%s\n", tr("the disk is full").c_str());
    std::printf("tr_n=%s\n", file.c_str());
    std::printf("formats=%s\n", system_regional_prefs().locale.c_str());
    std::printf("german=%s\n", german.c_str());
    return 0;
}

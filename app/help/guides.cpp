#include "app/help/guides.h"

#include "app/launch/spawn.h"
#include "app/made/process_values.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "model/notices/notice_list.h"
#include "platform/programs/opener.h"

namespace harvel::app::help {

std::string guide_not_opened_text(std::string_view page, std::string_view reason) {
    return i18n::format_named(
        i18n::tr("No program on this computer could open the guide ({reason}). Open this page in a web browser: "
                 "{page}"),
        {{"reason", std::string(reason)}, {"page", std::string(page)}});
}

void open_guide_work(std::string_view topic, std::string_view language) {
    const auto program = running_program();
    const std::string address = guide_address(topic, program, language);
    const auto opened = platform::open_with_default_handler(address);
    if (opened) return;
    // The page's own path reads better than its file:// address, and a
    // browser takes either.
    const auto file = guide_file(topic, program, language);
    model::push_notice(std::string(guide_notice_title),
                       guide_not_opened_text(file ? file->string() : address, opened.error()));
}

void open_guide(std::string_view topic) {
    if (offscreen()) return;
    // Finding the shipped page reads the disk: on the opener's own thread.
    launch::spawn_named("launch", [topic = std::string(topic), language = std::string(i18n::ui_language())] {
        open_guide_work(topic, language);
    });
}

}  // namespace harvel::app::help

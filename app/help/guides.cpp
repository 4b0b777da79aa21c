#include "app/help/guides.h"

#include "app/launch/spawn.h"
#include "app/made/process_values.h"
#include "i18n/ui_locale.h"
#include "platform/programs/opener.h"

namespace harvel::app::help {

void open_guide(std::string_view topic) {
    if (offscreen()) return;
    // Finding the shipped page reads the disk: on the opener's own thread.
    launch::spawn_named("launch", [topic = std::string(topic), language = std::string(i18n::ui_language())] {
        [[maybe_unused]] const auto opened =
            platform::open_with_default_handler(guide_address(topic, running_program(), language));
    });
}

}  // namespace harvel::app::help

/*
 * Copies a fixed group of settings out of the model and back into it, so a caller can keep one set
 * of values while another is in use.
 */
#include "app/headless/settings_overrides.h"

namespace harvel::app::headless {

SettingsOverrides SettingsOverrides::of(const model::Settings& settings) {
    return {.remote_on = settings.remote_on,
            .remote_port = settings.remote_port,
            .remote_listen = settings.remote_listen,
            .language_asked = settings.language_asked,
            .show_start_dialog = settings.show_start_dialog,
            .show_complete = settings.show_complete};
}

// Overwrites all six fields without comparing. A field added to the struct must be added here and
// in `of`, or the run's own value would reach the list file.
void SettingsOverrides::apply_to(model::Settings& settings) const {
    settings.remote_on = remote_on;
    settings.remote_port = remote_port;
    settings.remote_listen = remote_listen;
    settings.language_asked = language_asked;
    settings.show_start_dialog = show_start_dialog;
    settings.show_complete = show_complete;
}

}  // namespace harvel::app::headless

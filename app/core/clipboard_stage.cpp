// The frame's clipboard stage: the watch follows the setting, runs while it
// is on, and a text it found new is taken every frame.
// A taken text becomes a download only while watching is on; otherwise it
// is dropped, so that switching the setting on later offers nothing old.

#include "app/core/app.h"
#include "app/stages/window_stage_rules.h"
#include "app/watch/clipboard_service.h"
#include "logging/logger.h"

namespace harvel::app {

void App::clipboard_watch_stage() {
    const bool on = settings.clipboard_autostart;
    clipboard::watching().store(on);
    if (on) clipboard::clipboard_watch_started();
    const auto text = clipboard::new_text_slot().take();
    if (!text || !on) return;
    auto request = clipboard_request(*text, settings);
    if (!request) return;
    if (const auto refused = apply_request(std::move(*request)))
        logging::logger("harvel::app")->debug("a copied link was not added: {}", refused->error);
}

}  // namespace harvel::app

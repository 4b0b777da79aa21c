/*
 * Keeps the watch in step with the shortcut in force and passes a press on to the tray code.
 */
#include "app/hotkey/hotkey_stage.h"

#include "app/core/app.h"
#include "app/made/process_values.h"
#include "app/tray/tray_stage.h"

namespace harvel::app::hotkey {

void hotkey_stage(App& app) {
    if (offscreen()) return;
    if (!app.hotkey_watch) app.hotkey_watch.emplace(app.ctx->cross_thread_wake());
    HotkeyWatch& watch = *app.hotkey_watch;
    const bool recording = app.options && app.options->hotkey_recording;
    if (recording) watch.set({});
    else watch.set(app.options ? app.options->working.show_hide_hotkey : app.settings.show_hide_hotkey);
    // Read after set, which swaps in fresh flags for a changed shortcut, so an old conflict is not
    // shown for it.
    if (app.options) app.options->hotkey_conflict = watch.in_use();
    if (!watch.take_pressed() || recording) return;
    tray::hotkey_pressed(app);
}

}  // namespace harvel::app::hotkey

#pragma once
// The real host as the window rigs start it: the interface language from
// LANGUAGE (Persian for "fa...", else English), the host with a text
// engine for that language, the classic look, then the stand-in of the
// main window ("Harvel", 930 points wide, at 200, 150). `settle` after
// each drawn main window prints "rig drawn" once the fonts are in.

#include <memory>
#include <optional>
#include <string>

#include "app/wake/wake.h"
#include "ui/host/window_host.h"
#include "ui/text/text_engine.h"

namespace harvel::ui::dialogs::testing {

struct RigHost {
    std::string language;
    std::unique_ptr<host::WindowHost> host;
    std::unique_ptr<text::TextEngine> engine;
    app::WakeFunction wake{nullptr};
    int settled = 0;

    // The main window's draw: more frames until the font search is over.
    void settle(host::WindowId id);
};

// What failed is printed under `program`'s name.
std::optional<RigHost> open_rig_host(const char* program);
bool open_rig_main(RigHost& rig, const char* program, double zoom, float height);

}  // namespace harvel::ui::dialogs::testing

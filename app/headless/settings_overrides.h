#pragma once
// The six settings the window-less mode sets for itself. They live only in
// memory: the list file keeps the values it was loaded with, so a run
// without a window never changes what the windowed program shows.

#include <cstdint>
#include <string>

#include "model/settings/settings.h"

namespace harvel::app::headless {

struct SettingsOverrides {
    bool remote_on = false;
    std::uint16_t remote_port = 0;
    std::string remote_listen;
    bool language_asked = false;
    bool show_start_dialog = false;
    bool show_complete = false;

    static SettingsOverrides of(const model::Settings& settings);
    void apply_to(model::Settings& settings) const;
};

}  // namespace harvel::app::headless

#pragma once
// The App's side of the Options window: opening it (or bringing it
// forward), what it copies in before each frame is drawn, and the window's
// answer: kept open, closed without applying (the category tables put back
// from the App's settings) or OK's settings merged key by key into the
// live ones and applied at once.

#include <variant>

#include "model/settings/settings.h"

namespace harvel::app {
class App;
}

namespace harvel::app::options {

struct KeepOpen {};
struct CloseOptions {};
struct ApplyOptions {
    model::Settings settings;
};
using OptionsAnswer = std::variant<KeepOpen, CloseOptions, ApplyOptions>;

// The "Options" command: a window on page 0, or the open one brought forward.
void open_options(App& app);

// Before the window is drawn: the snooze copied in, a "Resume now" taken.
void before_options_frame(App& app);

void apply_options_answer(App& app, OptionsAnswer answer);

}  // namespace harvel::app::options

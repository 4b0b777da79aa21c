#pragma once
// The buttons' test window, as pages the program shows: the test dialog
// (a check box, a radio group with a disabled middle, a repeat button and
// an OK / Cancel row; it reports what the user did on stdout), the page of
// every button look in each state, and the page of every check look in
// each state with live check boxes under it.

#include <string>

#include "ui/memory/widget_ui.h"

namespace harvel::ui::buttons::testing {

enum class Page { dialog, buttons, checks };

inline constexpr float dialog_width = 480;
inline constexpr float dialog_height = 240;
inline constexpr float looks_width = 1000;
inline constexpr float looks_height = 560;

// What the dialog keeps between frames and what it reports.
struct DialogState {
    bool start_now = false;
    int choice = 0;
    int steps = 0;
    bool stepping = false;
};

// One frame of the page; the dialog writes its reports ("clicked OK",
// "check on", "steps 14") to stdout.
void buttons_page(memory::WidgetUi& ui, Page page, DialogState& state);

}  // namespace harvel::ui::buttons::testing

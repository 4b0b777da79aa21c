#pragma once
// The frame of every dialog: called once a frame while its owner holds the
// dialog's state, it fits the window to the main window's monitor, places
// it centred over the main window for the opening, shows its own window
// (created hidden, made visible in its second pass, transient for the main
// window, without a taskbar entry), styles it for the theme's caption and
// runs the body in the window's pass. A close request of the window or of
// the drawn caption makes the answer `Closed`. Everything it remembers
// lives in the window memory under keys of the dialog's id, reset at each
// opening. Window thread only.

#include <optional>
#include <string_view>
#include <variant>

#include "app/help/guide_topics.h"
#include "ui/dialogs/frame/dialog_host.h"
#include "ui/dialogs/frame/dialog_step.h"
#include "ui/dialogs/frame/pane_layout.h"
#include "ui/theme/colour.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::dialogs {

struct DialogRequest {
    std::string_view id;     // "add-url"; two dialogs open at once need two
    std::string_view title;  // English; translated each frame
    Extent base_size;        // the body's design size, extra height added
    // On a screen too low for the design: how much of its height the body
    // gives up by scrolling what grows in it (a tree, a list, a page)
    // before the whole body scrolls, and the width it adds meanwhile for
    // that part's scroll bar (body_give tells the body how much it gives).
    float give = 0;
    float give_width = 0;
    bool minimize_button = false;
    std::optional<bool> on_top;  // unset: a normal window
    bool take_focus = false;
    theme::Colour fill = 0;  // the palette's "window"
    // Raised by a web page: keys held from before it came up and Enter in
    // its first half second are left out (ui/memory/input/page_question_keys.h).
    bool page_raised = false;
    // The guide F1 opens; a dialog without a guide of its own opens the
    // main window's.
    std::string_view guide = app::help::main_window_topic;
};

// What the owner's pass gives every dialog of the frame.
struct DialogOwner {
    DialogHost& host;
    memory::WidgetUi& ui;  // the owner window's pass
    double zoom = 1;
};

// The theme names a caption style: dialogs draw their own caption.
bool theme_draws_caption();

// The main window's outer rectangle for this frame (its content's place
// and the window manager's frame around it), before any dialog is drawn.
void remember_owner_rect(DialogOwner& owner);

// The page-raised dialog `id` asks a new question in the same window: its
// keys are guarded as if it had just opened.
void restart_page_question(DialogOwner& owner, std::string_view id);

StepKind show_dialog_frame(DialogOwner& owner, const DialogRequest& request, const PaneBody& body);

template <class T, class Body>
DialogStep<T> show_dialog(DialogOwner& owner, const DialogRequest& request, Body&& body) {
    std::optional<DialogStep<T>> step;
    const StepKind kind = show_dialog_frame(owner, request, [&](memory::WidgetUi& ui, memory::Point origin) {
        step = body(ui, origin);
        return kind_of(*step);
    });
    if (kind == StepKind::closed) return Closed{};
    if (kind == StepKind::open || !step) return Open{};
    return *step;
}

}  // namespace harvel::ui::dialogs

#pragma once
// "Link grabber" ("grabber"): the source line, the link field and Paste,
// the tree of packages and
// links with their sizes and statuses, "Hide web pages" with the count of
// the checked links, "Check all" and "Uncheck all", the package box that
// edits the current package, and "Add to queue", "Start" and "Cancel".
// The body decides over the App's `Grabber` and the frame's input; the App
// turns the answer into rows (app/grabber/).

#include <cstdint>

#include "app/core/app.h"
#include "app/grabber/grabber.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::grabber {

inline constexpr dialogs::Extent grabber_size{640, 476};

enum class GrabberAction : std::uint8_t { KeepOpen, Queue, Start, Cancel };

// One frame of the body from `origin`: a paste of links unless a field had
// the focus, the table and its reactions, the package box, the buttons.
GrabberAction grabber_body(app::Grabber& grabber, memory::WidgetUi& ui, memory::Point origin);
// The body in the dialog frame; Queue and Start are Done with their end.
dialogs::DialogStep<app::App::GrabberEnd> grabber_window(dialogs::DialogOwner& owner, app::Grabber& grabber);

}  // namespace harvel::ui::grabber

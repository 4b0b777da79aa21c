#pragma once
// The extraction queue's two windows: "Archive password", which asks for
// a protected archive's password (again, with the refused one filled in,
// after a wrong one), and "7-Zip needed", which says that a 7z or
// encrypted RAR archive waits for 7-Zip and offers its web page. Each is
// drawn once a frame while the queue holds its wait or its notice.

#include <string>
#include <string_view>

#include "app/extract/extract_queue.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::app {
class App;
}

namespace harvel::ui::dialogs {

inline constexpr Extent archive_password_size{380, 112};
inline constexpr Extent needs_7zip_size{400, 118};

// What the password window gives in one frame.
struct PasswordOutcome {
    enum class Kind : unsigned char { Pending, Submitted, Cancelled, Closed };
    Kind kind = Kind::Pending;
    std::string password;  // Submitted only
};

// Done: the password, moved out of the box; Closed: Cancel or Escape.
DialogStep<std::string> password_body(memory::WidgetUi& ui, app::extractq::PasswordWait& wait, memory::Point origin);
PasswordOutcome archive_password_window(DialogOwner& owner, app::extractq::PasswordWait& wait);

// True when the notice is to close: OK, Enter or Escape.
bool needs_7zip_body(memory::WidgetUi& ui, std::string_view archive, memory::Point origin);
// True once the user closed the notice.
bool needs_7zip_note(DialogOwner& owner, std::string_view archive);

// The pending steps: the prompt's answer handed to the queue, the notice
// cleared once closed.
void show_archive_password(app::App& app, DialogOwner& owner);
void show_needs_7zip(app::App& app, DialogOwner& owner);

}  // namespace harvel::ui::dialogs

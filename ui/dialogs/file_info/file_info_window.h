#pragma once
// "Download File Info": where a new download is saved, under which
// category and description, with what the server said so far. The window
// edits the App's `FileInfoDialog` in place; after Start Download or
// Download Later it checks the target folder (offering to create it), and
// after Cancel with downloads waiting it asks whether to drop them too.
// Its answer (0 start, 1 later, 2 open, 4 cancel) is the App's to apply
// (app/dialogs/file_info_outcomes.h).

#include <cstdint>

#include "app/dialogs/file_info_state.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent file_info_size{570, 234};

struct FileInfoStep {
    std::uint8_t answer = 2;
    bool new_address = false;  // the server must be asked about the edited address
    bool service_toggled = false;  // ... or through the service, or without it
};

// The window's body, drawn at `origin` `extra` points wider than its base.
struct FileInfoBody {
    std::uint8_t answer = 2;
    bool new_address = false;
    bool service_toggled = false;
};
FileInfoBody file_info_body(memory::WidgetUi& ui, app::FileInfoDialog& dialog, float extra, memory::Point origin);

FileInfoStep file_info_window(DialogOwner& owner, app::FileInfoDialog& dialog);

}  // namespace harvel::ui::dialogs

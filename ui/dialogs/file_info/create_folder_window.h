#pragma once
// "Create folder": the target folder of a download does not exist; Yes
// creates it with every missing parent on an "asked" thread, and a failure
// stays shown under the question. Done once the folder exists, Closed on
// No, Escape or the close button.

#include "app/dialogs/file_info_state.h"
#include "app/wake/wake.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent create_folder_size{420, 128};

DialogStep<> create_folder_window(DialogOwner& owner, app::CreateFolderDialog& dialog, const app::WakeFunction& wake);

}  // namespace harvel::ui::dialogs

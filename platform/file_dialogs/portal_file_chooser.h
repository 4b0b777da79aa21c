#pragma once
// The desktop portal's FileChooser on a session bus connection of the
// caller's own: OpenFile (with "directory" for folders) or SaveFile, no
// owner window, not modal. Blocks until the user answers.

#include <expected>
#include <filesystem>
#include <optional>

#include "platform/dbus/portal_request.h"
#include "platform/file_dialogs/file_dialog.h"

namespace harvel::platform {

// The chosen path; none after a cancel, or when the answer is not a file
// on this computer.
std::expected<std::optional<std::filesystem::path>, dbus::PortalRequestError> portal_file_chooser(
    const DialogRequest& dialog);

}  // namespace harvel::platform

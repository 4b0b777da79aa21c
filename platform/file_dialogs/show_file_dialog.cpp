#include "platform/file_dialogs/file_dialog.h"

#include "platform/file_dialogs/portal_file_chooser.h"
#include "platform/file_dialogs/zenity_file_dialog.h"

namespace harvel::platform {

namespace {

DialogAnswer answer_from(const std::optional<std::filesystem::path>& path) {
    if (!path) return DialogAnswer{.kind = DialogAnswer::Kind::cancelled, .path = {}, .problem = {}};
    return DialogAnswer{.kind = DialogAnswer::Kind::chosen, .path = *path, .problem = {}};
}

}  // namespace

DialogAnswer show_file_dialog(const DialogRequest& dialog) {
    const auto portal = portal_file_chooser(dialog);
    if (portal) return answer_from(*portal);
    // A portal that is there but fails answers cancelled: its user saw
    // whatever went wrong, and a second dialog would be a surprise.
    if (!portal.error().absent) {
        return DialogAnswer{.kind = DialogAnswer::Kind::cancelled, .path = {}, .problem = portal.error().message};
    }
    const auto zenity = zenity_file_dialog(dialog);
    if (zenity) return answer_from(*zenity);
    return DialogAnswer{.kind = DialogAnswer::Kind::no_service, .path = {}, .problem = {}};
}

}  // namespace harvel::platform

#pragma once
// The desktop's own open, save and folder dialogs: what one dialog shows,
// and showing it. The dialog blocks the calling thread until the user
// closes it: call it from a thread of its own, never the window's.
// The desktop portal's file chooser answers first; zenity stands in where
// no portal has one; with neither, nothing is shown.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace harvel::platform {

enum class DialogKind { open_file, save_file, pick_folder };

// A name and its extensions, written without a dot ("txt"); "*" is every file.
struct DialogFilter {
    std::string name;
    std::vector<std::string> extensions;
    bool operator==(const DialogFilter&) const = default;
};

struct DialogRequest {
    DialogKind kind = DialogKind::open_file;
    std::optional<std::string> title;  // none: the desktop's own caption
    std::vector<DialogFilter> filters;
    std::optional<std::filesystem::path> folder;  // where it opens; none: the desktop chooses
    std::optional<std::string> name;              // the name box of a save dialog
};

struct DialogAnswer {
    enum class Kind { chosen, cancelled, no_service } kind = Kind::cancelled;
    std::filesystem::path path;  // when chosen
    std::string problem;         // why a service failed, for the log
};

// The portal first; zenity when the portal or its file chooser is absent.
DialogAnswer show_file_dialog(const DialogRequest& dialog);

}  // namespace harvel::platform

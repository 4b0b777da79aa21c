#pragma once
// The save-as rules of a new download's file information: the filters its
// dialog offers, and what becomes of the path the user chose (a name safe
// on every system the file may travel to, the default's extension when the
// typed name has none, and whether the dialog already asked about
// replacing an existing file).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_dialogs/file_dialog.h"

namespace harvel::ui::pickers {

// The text after the name's last dot, unless that dot is its first
// character; ".." has none.
std::string_view name_extension(std::string_view name);

// The default name's extension in capitals (full Unicode case mapping) with
// that extension, when it has one that is valid text; then "All files".
std::vector<platform::DialogFilter> save_as_filters(std::string_view default_name);

struct SaveAsAnswer {
    std::filesystem::path path;
    bool confirmed = false;  // the answer is the chosen path and a file is there
};

// Asks the disk: run it on the dialog's thread.
SaveAsAnswer adjust_save_as(const std::filesystem::path& chosen, std::string_view default_name);

}  // namespace harvel::ui::pickers

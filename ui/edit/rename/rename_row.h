#pragma once
// The add-torrent dialog's rename row: a name box and an extension box
// after the caption "Rename". A single-file torrent is renamed as a file
// (its name split at the last dot, unless that dot is the name's first or
// last character); any other torrent renames its top folder (the
// extension box is off). Names
// are checked as a torrent's names are (Windows' refused characters, a
// trailing dot or space, '/', NUL), errors are framed in red, and a change
// is applied to the torrent's entry only when it is valid: an invalid one
// keeps the old name.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "torrent/metainfo/torrent_info.h"
#include "torrent/torrent_error.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::edit::winui {

struct RenameRow {
    bool file_mode = false;
    std::size_t entry_index = 0;
    std::string name;
    std::string extension;
    std::string old_name;
    std::string old_extension;
    std::optional<std::string> parent_folder;
    bool folder = false;
};

void rename_begin(RenameRow& row, std::string_view torrent_name, const std::vector<std::string>& files);
std::string rename_compose(const RenameRow& row);
std::optional<torrent::TorrentError> rename_name_error(const RenameRow& row);
std::optional<torrent::TorrentError> rename_ext_error(const RenameRow& row);
std::optional<torrent::TorrentError> rename_error(const RenameRow& row);
std::optional<std::string> rename_error_text(const RenameRow& row);
// The name the entry takes: the composed one when valid, else the old one
// (joined to the parent folder in file mode).
std::string rename_result(const RenameRow& row);

// The row at (x, y): the name box from x + name_left to x + 468 and the
// extension box from x + 480 to x + 589, `y_offset` below y. True when it
// applied a change to the torrent: its name and, renaming a file, the path
// of the file `entry_index` names in the torrent's list.
bool rename_box(RenameRow& row, memory::WidgetUi& ui, float x, float y, float name_left, float y_offset,
                bool enabled, bool busy, torrent::TorrentInfo* entry);

}  // namespace harvel::ui::edit::winui

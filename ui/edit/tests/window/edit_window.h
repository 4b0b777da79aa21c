#pragma once
// The text fields' test dialog: an address box, an empty name box, a
// password box holding "hunter2" and the rename row of a one-file torrent
// ("archive.tar.gz"), in English or, with `persian`, right to left. It
// reports each change on stdout ("address: <text>", "name: <text>",
// "password changed", "renamed: <name>").

#include <string>

#include "ui/edit/rename/rename_row.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::edit::testing {

inline constexpr float dialog_width = 620;
inline constexpr float dialog_height = 200;

struct DialogState {
    std::string address;
    std::string name;
    std::string password = "hunter2";
    winui::RenameRow rename;
    torrent::TorrentInfo torrent{.name = "archive.tar.gz", .info_hash = {}, .files = {{"archive.tar.gz", 1, false}},
                                 .metainfo = {}, .peers = {}, .piece_length = 0};
    bool begun = false;
};

void edit_dialog(memory::WidgetUi& ui, DialogState& state);

}  // namespace harvel::ui::edit::testing

#pragma once
// "Files already there": some of a new torrent's files already lie in the
// chosen folder. Names the first, counts the others, and asks whether the
// torrent uses them (1) or the user goes back to choose another folder
// (2, also Escape and Enter: "No" is the default); 0 while it asks.

#include <cstdint>

#include "app/torrents/existing_files.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent existing_files_size{460, 206};

std::uint8_t existing_files_window(DialogOwner& owner, const app::ExistingFilesQuestion& question);
std::uint8_t existing_files_body(memory::WidgetUi& ui, const app::ExistingFilesQuestion& question, memory::Point origin);

}  // namespace harvel::ui::dialogs

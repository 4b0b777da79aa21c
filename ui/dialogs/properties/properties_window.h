#pragma once
// "File Properties" of one download: its icon, name, type, status, size,
// server, folder with "Move", address, description, origin page, referer,
// login and password, last try and result, "Open", "Files..." for a
// torrent and OK. What may change follows the row each frame.

#include "app/dialogs/properties_state.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent properties_size{477, 420};

// "properties-" and the download's id.
std::string properties_id(std::uint64_t id);

struct PropertiesStep {
    DialogStep<app::PropertyChanges> step = Open{};
    bool files_requested = false;  // "Files..." of a torrent
};

PropertiesStep properties_window(DialogOwner& owner, app::PropertiesState& state, const model::Item& row);
PropertiesStep properties_body(memory::WidgetUi& ui, app::PropertiesState& state, const model::Item& row,
                               memory::Point origin);

}  // namespace harvel::ui::dialogs

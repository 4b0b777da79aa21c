#pragma once
// "Add trackers" ("add-trackers"): the torrent's name in the heading, a
// multi-line box of addresses (Enter makes a line), the last refusal in
// the error colour until the text changes, else the note on where they
// are kept. OK checks every line and hands over the accepted list; Cancel
// and Escape close.

#include <string>
#include <vector>

#include "app/dialogs/add_trackers_form.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent add_trackers_size{460, 250};

using TrackerList = std::vector<std::string>;

DialogStep<TrackerList> add_trackers_window(DialogOwner& owner, app::AddTrackersForm& form);
DialogStep<TrackerList> extra_trackers_body(memory::WidgetUi& ui, app::AddTrackersForm& form, memory::Point origin);

}  // namespace harvel::ui::dialogs

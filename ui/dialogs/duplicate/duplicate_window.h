#pragma once
// "Duplicate download link": an offered address is already in the list.
// The window names the download that is there and offers the three
// answers `duplicate_action` can give without asking; its step carries
// the picked one (1 numbered copy, 2 overwrite, 3 the existing download),
// which the App applies (app/dialogs/add_url_outcomes.h).

#include <cstdint>

#include "app/adds/held_additions.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent duplicate_size{460, 156};

DialogStep<std::uint64_t> duplicate_window(DialogOwner& owner, app::DuplicateQuestion& question);
DialogStep<std::uint64_t> duplicate_body(memory::WidgetUi& ui, app::DuplicateQuestion& question,
                                         memory::Point origin);

}  // namespace harvel::ui::dialogs

#pragma once
// "Batch download" ("batch"): the help paragraph with its example address,
// the address box, the range ("Numbers" with From, To and "Wildcard size",
// or "Letters" with From and To), the optional sign-in, the preview of the
// first, second and last file names with the count, and OK, which stays
// disabled while the check finds no address and then tells why in its tip.
// The state and its check are app/batch/; the App applies the result.

#include <cstdint>
#include <string_view>

#include "app/batch/batch_dialog.h"
#include "ui/dialogs/frame/show_dialog.h"
#include "ui/memory/state/ui_id.h"

namespace harvel::ui::batch {

inline constexpr dialogs::Extent batch_size{474, 387};
inline constexpr std::string_view batch_example_address = "https://www.example.com/pictures/img*.jpg";

// Brought forward when asked, the check made when its inputs changed, the
// body drawn in the dialog frame.
dialogs::DialogStep<app::BatchResult> batch_window(dialogs::DialogOwner& owner, app::BatchDialog& state);
// 0 nothing yet, 1 OK, 2 closed.
std::uint8_t batch_body(app::BatchDialog& state, memory::WidgetUi& ui, memory::Point origin,
                        const app::BatchCheck& check);
// One of the boxes "from", "to" or "size", editing its field; the field's id.
memory::UiId batch_range_box(std::string_view box_id, app::BatchDialog& state, memory::WidgetUi& ui, memory::Point origin);

}  // namespace harvel::ui::batch

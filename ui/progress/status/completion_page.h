#pragma once
// The progress window's "Options on completion" page: where the download
// is saved, and what happens when it finishes (the download-complete
// window, or exiting and turning the computer off). The choices stay in
// the window's record until the download completes.

#include <string>

#include "app/progress/progress_window.h"
#include "model/records/item.h"
#include "ui/memory/interaction/area.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::progress {

// The destination as one line: bytes that are not UTF-8 shown as U+FFFD,
// kept as one left-to-right run inside a right-to-left line.
std::string save_to_text(const model::Item& row);

void completion_page(memory::WidgetUi& ui, app::progress::ProgressWindow& window, const model::Item& row,
                     memory::Point origin);

}  // namespace harvel::ui::progress

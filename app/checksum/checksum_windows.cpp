/*
 * Adds a window state for a download once the row is found and no open window has its id.
 */
#include "app/checksum/checksum_windows.h"

#include <algorithm>

#include "app/core/app.h"

namespace harvel::app::checksum {

void open_checksum_window(App& app, std::uint64_t id) {
    const model::Item* item = app.find_item(id);
    if (!item) return;
    const bool open = std::ranges::any_of(app.checksum_windows,
                                          [id](const ChecksumWindowState& w) { return w.download_id == id; });
    if (open) return;
    std::optional<std::filesystem::path> file;
    // Any other status leaves `file` empty, and the window's first button then keeps the typed
    // checksum without checking.
    if (item->status == model::Status::Complete) file = item->dest;
    app.checksum_windows.push_back(checksum_window_state(id, item->checksum, std::move(file)));
}

}  // namespace harvel::app::checksum

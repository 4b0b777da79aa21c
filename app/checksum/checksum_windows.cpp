#include "app/checksum/checksum_windows.h"

#include <algorithm>

#include "app/core/app.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"

namespace harvel::app::checksum {

void open_checksum_window(App& app, std::uint64_t id) {
    const model::Item* item = app.find_item(id);
    if (!item) return;
    const bool open = std::ranges::any_of(app.checksum_windows,
                                          [id](const ChecksumWindowState& w) { return w.download_id == id; });
    if (open) return;
    std::optional<std::filesystem::path> file;
    if (item->status == model::Status::Complete) file = item->dest;
    app.checksum_windows.push_back(checksum_window_state(id, item->checksum, std::move(file)));
}

void apply_checksum_results(App& app) {
    for (auto& [id, hash] : app.checksum_results->take_all()) {
        model::Item* item = app.find_item(id);
        if (!item) continue;
        item->log_line(i18n::format_named(i18n::tr("Expected checksum set ({algorithm})"),
                                          {{"algorithm", std::string(engine::label(hash.algo))}}));
        item->checksum = std::move(hash);
        app.list_changed = true;
    }
}

}  // namespace harvel::app::checksum

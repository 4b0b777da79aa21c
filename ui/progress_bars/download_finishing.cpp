#include "ui/progress_bars/download_finishing.h"

#include <algorithm>

namespace harvel::ui::progress_bars {

bool download_finishing(const engine::DownloadSnapshot* snapshot) {
    if (!snapshot) return false;
    if (snapshot->status == engine::DownloadStatus::Finishing) return true;
    if (!snapshot->size || *snapshot->size == 0 || snapshot->downloaded < *snapshot->size) return false;
    return std::none_of(snapshot->connections.begin(), snapshot->connections.end(),
                        [](const engine::ConnectionInfo& c) { return c.state.is<engine::ConnectionState::Connecting>(); });
}

}  // namespace harvel::ui::progress_bars

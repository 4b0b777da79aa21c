/*
 * Builds a JSON array of a torrent's files; padding entries are skipped after taking an index, so
 * with padding at 1 the items read 0, 2.
 */
#include "cli/torrent_json.h"

#include "engine/naming/unicode_text.h"

namespace harvel::cli {

nlohmann::json torrent_files_json(std::span<const torrent::TorrentFile> files) {
    nlohmann::json items = nlohmann::json::array();
    for (std::size_t index = 0; index < files.size(); ++index) {
        const torrent::TorrentFile& file = files[index];
        if (file.padding) continue;
        items.push_back({{"index", index}, {"path", engine::utf8_lossy(file.path.string())}, {"size", file.size}});
    }
    return items;
}

}  // namespace harvel::cli

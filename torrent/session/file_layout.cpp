/*
 * Turns each file's listed path into a rename relative to `chosen`, skipping padding files without
 * shifting the index of those after them.
 */
#include "torrent/session/file_layout.h"

#include "torrent/intake/torrent_targets.h"

namespace harvel::torrent {

void lay_out_files(lt::add_torrent_params& params, const TorrentInfo& info, const std::filesystem::path& chosen,
                   const std::optional<std::filesystem::path>& root) {
    const std::filesystem::path below = root.value_or(torrent_target_folder(info, chosen)).lexically_relative(chosen);
    params.renamed_files.clear();
    for (std::size_t i = 0; i < info.files.size(); ++i) {
        if (info.files[i].padding) continue;
        // `below` is "." when the files sit directly in `chosen`; "a.bin" then stays "a.bin".
        const std::filesystem::path path = below == "." ? info.files[i].path : below / info.files[i].path;
        params.renamed_files[lt::file_index_t{static_cast<int>(i)}] = path.string();
    }
}

}  // namespace harvel::torrent

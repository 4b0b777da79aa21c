/*
 * Keeps each torrent's bytes in a file under its key and builds magnet links and target paths from
 * torrent data. Saving and reading go through one path function, so bytes saved under a key are
 * found again under it. A kept file or a row's own metainfo becomes a magnet link, to which peers
 * are then added: those an address names, or those row_peers picks from the torrent's list. A
 * missing folder comes back as an error when saving and as no link when reading.
 */
#include "app/torrents/kept_torrents.h"

#include <algorithm>
#include <asio/ip/address.hpp>
#include <string_view>
#include <system_error>

#include "engine/whatwg/form_urlencode.h"
#include "i18n/atomic_save.h"
#include "i18n/tr.h"
#include "torrent/intake/torrent_targets.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/session/session_files.h"
#include "torrent/trackers/magnet_trackers.h"
#include "i18n/private_folders.h"

namespace harvel::app {
namespace fs = std::filesystem;

fs::path kept_torrent_path(const fs::path& torrents_folder, const std::string& key) {
    return torrents_folder / "files" / (key + ".torrent");
}

std::expected<void, i18n::IoError> save_kept_torrent(const std::optional<fs::path>& torrents_folder,
                                                     const std::string& key, std::string_view bytes) {
    if (!torrents_folder) return std::unexpected(i18n::IoError{std::make_error_code(std::errc::no_such_file_or_directory),
                                                               i18n::tr("no data folder")});
    const fs::path path = kept_torrent_path(*torrents_folder, key);
    if (auto made = i18n::create_private_folders(path.parent_path()); !made) return std::unexpected(made.error());
    return i18n::atomic_write_with(i18n::FileAccess::Private, path, bytes);
}

std::optional<std::string> kept_torrent_magnet(const std::optional<fs::path>& torrents_folder, const std::string& key,
                                               std::string_view address) {
    if (!torrents_folder) return std::nullopt;
    const auto bytes = torrent::read_whole_file(kept_torrent_path(*torrents_folder, key));
    if (!bytes) return std::nullopt;
    auto link = torrent::magnet_from_torrent(*bytes);
    if (!link) return std::nullopt;
    return torrent::with_magnet_peers(std::move(*link), torrent::magnet_peers(address));
}

std::string magnet_link_for(std::string_view key, std::string_view name) {
    return "magnet:?xt=urn:btih:" + std::string(key) + "&dn=" + engine::form_urlencode(name);
}

std::string row_magnet(const torrent::TorrentInfo& info) {
    // The fallback link carries just the key and the name, so a row whose metainfo gives no link
    // gets no trackers in its address.
    std::string link = torrent::magnet_from_torrent(info.metainfo).value_or(magnet_link_for(info.info_hash, info.name));
    return torrent::with_magnet_peers(std::move(link), row_peers(info.peers));
}

std::vector<std::string> row_peers(const std::vector<std::string>& peers, bool loopback_kept) {
    std::vector<std::string> kept;
    for (const std::string& peer : peers) {
        // The cap counts kept peers, so a skipped loopback peer takes no place.
        if (kept.size() == row_magnet_peers) break;
        // The port goes first, then the brackets: "[::1]:6881" becomes "[::1]", then "::1", the
        // form make_address reads.
        std::string_view host = std::string_view(peer).substr(0, peer.rfind(':'));
        if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
        std::error_code error;
        const auto address = asio::ip::make_address(host, error);
        // A host that doesn't parse as an address, such as a host name, is kept.
        if (!error && address.is_loopback() && !loopback_kept) continue;
        kept.push_back(peer);
    }
    return kept;
}

fs::path torrent_destination(const torrent::TorrentInfo& info, const fs::path& folder,
                             const std::optional<std::vector<std::uint64_t>>& selection) {
    const fs::path target = torrent::torrent_target_folder(info, folder);
    if (std::ranges::count(info.files, false, &torrent::TorrentFile::padding) != 1) return target;
    const auto real = std::ranges::find(info.files, false, &torrent::TorrentFile::padding);
    // The index counts padding files too, as places in info.files: with padding first and the real
    // file second it is 1, and a selection must hold 1 to match.
    const auto index = static_cast<std::uint64_t>(real - info.files.begin());
    // No selection at all counts as the file being chosen.
    if (selection && std::ranges::find(*selection, index) == selection->end()) return target;
    return target / real->path;
}

}  // namespace harvel::app

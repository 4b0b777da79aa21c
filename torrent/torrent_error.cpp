#include "torrent/torrent_error.h"

namespace harvel::torrent {

TorrentError unsafe_name(std::string path, std::string_view reason) {
    return TorrentError{TorrentError::Kind::UnsafeName, std::move(path), std::string(reason)};
}

TorrentError engine_error(std::string text) { return TorrentError{TorrentError::Kind::Engine, std::move(text), {}}; }

std::string torrent_error_display(const TorrentError& error) {
    using Kind = TorrentError::Kind;
    switch (error.kind) {
        case Kind::NotATorrent: return "this is not a magnet link or a .torrent file";
        case Kind::UnsafeName:
            return "this torrent has a file name that isn't safe to write here: " + error.text + " (" + error.reason +
                   ")";
        case Kind::MetadataTimeout: return "no peer sent the torrent's file list in time";
        case Kind::Unknown: return "this torrent is not in the list";
        case Kind::Engine: break;
    }
    return error.text;
}

}  // namespace harvel::torrent

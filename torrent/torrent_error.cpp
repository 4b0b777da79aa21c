/*
 * Fills in the error kinds that carry text and turns an error into one line by its kind, escaped
 * as a whole at the end so that no branch has to do it.
 */
#include "torrent/torrent_error.h"

#include "i18n/control_characters.h"

namespace harvel::torrent {

TorrentError unsafe_name(std::string path, std::string_view reason) {
    // The braces fill the struct's fields in declaration order, so swapping `text` and `reason`
    // there would swap them here without a compile error.
    return TorrentError{TorrentError::Kind::UnsafeName, std::move(path), std::string(reason)};
}

TorrentError engine_error(std::string text) { return TorrentError{TorrentError::Kind::Engine, std::move(text), {}}; }

namespace {

std::string display_text(const TorrentError& error) {
    using Kind = TorrentError::Kind;
    switch (error.kind) {
        case Kind::NotATorrent: return "this is not a magnet link or a .torrent file";
        case Kind::UnsafeName:
            return "this torrent has a file name that isn't safe to write here: " + error.text + " (" + error.reason +
                   ")";
        case Kind::MetadataTimeout: return "no peer sent the torrent's file list in time";
        case Kind::Unknown: return "this torrent is not in the list";
        case Kind::AlreadyListed: return "this torrent is already in the download list";
        case Kind::BadMagnetHash: return "the magnet link's hash is not valid";
        // Leaves the switch so that the library's words are returned below.
        case Kind::Engine: break;
    }
    return error.text;
}

}  // namespace

// A name from the torrent and the engine's words may hold anything.
std::string torrent_error_display(const TorrentError& error) {
    return i18n::escape_control_characters(display_text(error));
}

}  // namespace harvel::torrent

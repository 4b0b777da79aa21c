// The sentences of premium-link services' refusals and of torrent errors.
// A service's name goes in as it is; file names and a service's own words
// are isolated. A torrent library's own words are shown untranslated; a
// torrent's names and those words with their control characters escaped.

#include <array>

#include "app/errors/error_sentences.h"
#include "app/errors/sentence_fill.h"
#include "i18n/control_characters.h"
#include "i18n/tr.h"

namespace harvel::app::errors {

std::string debrid_error_text(std::string_view service, const engine::DebridError& error) {
    using Kind = engine::DebridError::Kind;
    // In the order of the kinds, up to TorrentUnavailable.
    static constexpr std::array<std::string_view, 14> templates{
        "{service}: sign in again (Options → Accounts)",
        "{service} asks you to allow this computer first: see its email",
        "{service}: the account is locked or not activated",
        "{service}: this needs a premium account",
        "{service} can't reach this file host right now; Harvel will try again later",
        "{service}: your limit for this file host is used up for now",
        "{service}: too many downloads at once through your account; Harvel will try again",
        "{service} refuses this connection (a VPN or server address?)",
        "{service}: the file is gone or unavailable on the file host",
        "{service} won't give this file",
        "{service}: this file is password-protected",
        "{service} asks to slow down; Harvel will try again in a minute",
        "{service} is not responding; try again later",
        "{service} can't get this torrent: nobody shares it, or its link can't be read",
    };
    if (error.kind == Kind::UnsafeName) {
        return fill(i18n::tr("A file of this torrent can't be saved safely: {name}"),
                    {{"name", error.text, true}});
    }
    if (error.kind == Kind::Other) {
        return fill(i18n::tr("{service}: {message}"), {{"service", service}, {"message", error.text, true}});
    }
    return fill(i18n::tr(templates[static_cast<std::size_t>(error.kind)]), {{"service", service}});
}

std::string torrent_error_text(const torrent::TorrentError& error) {
    using Kind = torrent::TorrentError::Kind;
    switch (error.kind) {
        case Kind::NotATorrent: return i18n::tr("this is not a magnet link or a .torrent file");
        case Kind::UnsafeName:
            return fill(i18n::tr("this torrent has a file name that isn't safe to write, so it wasn't "
                                 "added: {name}"),
                        {{"name", i18n::escape_control_characters(error.text), true}});
        case Kind::MetadataTimeout: return i18n::tr("no peer sent the torrent's file list in time");
        case Kind::Unknown: return i18n::tr("this torrent is not in the list");
        case Kind::AlreadyListed: return i18n::tr("This torrent is already in the download list");
        case Kind::BadMagnetHash: return i18n::tr("the magnet link's hash is not valid");
        case Kind::Engine: break;
    }
    return without_passwords(i18n::escape_control_characters(error.text));
}

}  // namespace harvel::app::errors

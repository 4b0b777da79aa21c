// The dialogs' record-built cell texts; see table_cells.h.

#include "app/helpers/table_cells.h"

#include "engine/naming/unicode_text.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/display_texts.h"
#include "model/settings/credential.h"
#include "platform/local_time.h"

namespace harvel::app {

// The order of the cases matters: an unwanted file reads as skipped whatever it has downloaded,
// and an empty one counts as complete because its share would be 0 divided by 0. Otherwise 50 of
// 200 bytes hands 0.25 to the formatter.
std::array<std::string, 3> torrent_file_cells(const TorrentFileEntry& file, FilesWindow window) {
    std::string progress;
    if (!file.wanted) {
        progress = i18n::tr("Skipped");
    } else if (file.length == 0) {
        // The window matters only for empty files; the others pass 1 in both windows.
        progress = i18n::format_percent(1.0, window == FilesWindow::TorrentDialog ? 1 : 0);
    } else {
        progress = i18n::format_percent(static_cast<double>(file.downloaded) / static_cast<double>(file.length), 1);
    }
    return {file.path, model::size_text(file.length), std::move(progress)};
}

std::array<std::string, 4> peer_cells(const PeerEntry& peer) {
    return {peer.address, peer.client.value_or(std::string()), model::size_text(peer.received),
            model::size_text(peer.sent)};
}

std::string account_state_cell(const model::DebridAccount& account, const KeychainView& keychain) {
    // While a credential can be made from the account, its own state is shown and the keychain is
    // not asked.
    if (model::credential_from_account(account)) return account.state;
    const bool locked = keychain.state == platform::secrets::KeychainState::Locked;
    // An empty std::function throws when called, so has_entry is tested first; without it the
    // account reads as signed out.
    if (locked && keychain.has_entry && keychain.has_entry("debrid/" + std::to_string(account.id)))
        return i18n::tr("in the locked keyring");
    return i18n::tr("signed out: sign in again");
}

std::string device_time_cell(std::optional<std::int64_t> seconds) {
    if (!seconds) return {};
    const auto when = platform::checked_local_date_time(static_cast<std::time_t>(*seconds));
    if (!when) return {};
    return model::date_time_text(*when);
}

}  // namespace harvel::app

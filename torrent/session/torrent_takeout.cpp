// A torrent taken out of the engine so that its files can be renamed: what
// it must come back with is noted first, its piece state from the engine's
// own resume data, so that putting it back checks no piece again.

#include <libtorrent/alert_types.hpp>
#include <libtorrent/error_code.hpp>
#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/write_resume_data.hpp>

#include <algorithm>

#include "torrent/session/engine_calls.h"
#include "torrent/session/torrent_key.h"

namespace harvel::torrent {

std::optional<TorrentError> begin_take_out(TorrentSession& session, const std::string& key,
                                           std::function<void(std::expected<TakenOut, TorrentError>)> done) {
    const auto handle = torrent_by_key(session, key);
    if (!handle || !handle->is_valid()) return engine_error(lt::error_code(lt::errors::invalid_torrent_handle).message());
    TakenOut noted;
    noted.paused = static_cast<bool>(handle->flags() & lt::torrent_flags::paused);
    const auto priorities = handle->get_file_priorities();
    if (std::ranges::find(priorities, lt::dont_download) != priorities.end()) {
        noted.files.emplace();
        for (std::size_t index = 0; index < priorities.size(); ++index) {
            if (priorities[index] != lt::dont_download) noted.files->push_back(index);
        }
    }
    const lt::info_hash_t hashes = handle->info_hashes();
    session.alerts->add([hashes, noted = std::move(noted), done = std::move(done)](const lt::alert& alert) mutable {
        if (const auto* saved = lt::alert_cast<lt::save_resume_data_alert>(&alert);
            saved && saved->handle.info_hashes() == hashes) {
            const std::vector<char> bytes = lt::write_resume_data_buf(saved->params);
            noted.resume.assign(bytes.begin(), bytes.end());
            done(std::move(noted));
            return true;
        }
        if (const auto* failed = lt::alert_cast<lt::save_resume_data_failed_alert>(&alert);
            failed && failed->handle.info_hashes() == hashes) {
            done(std::unexpected(engine_error(failed->error.message())));
            return true;
        }
        return false;
    });
    handle->save_resume_data();
    return std::nullopt;
}

}  // namespace harvel::torrent

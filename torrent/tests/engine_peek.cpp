/*
 * Reaches past the session's operations to the libtorrent engine under a TorrentSession, for the
 * tests to inspect and steer. The calls about one torrent look its handle up by key, and an
 * unknown key yields an empty or default answer or does nothing. The recorders work differently:
 * each leaves a waiter with the session's alerts and returns a shared result that the waiter goes
 * on filling, so they have to be called before the event they are to catch.
 */
#include "torrent/tests/engine_peek.h"

#include <libtorrent/alert_types.hpp>
#include <libtorrent/announce_entry.hpp>
#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/torrent_status.hpp>

#include "testing/temp_folder.h"
#include "torrent/session/torrent_key.h"

namespace harvel::torrent::peek {

// A missing or empty file, which reads as no bytes, and data the engine cannot parse both come
// back as nullopt, so a test can tell an unreadable save from one that says "not paused".
std::optional<bool> saved_paused(const std::filesystem::path& path) {
    const std::string bytes = testing::read_file(path);
    if (bytes.empty()) return std::nullopt;
    lt::error_code error;
    const lt::add_torrent_params params =
        lt::read_resume_data({bytes.data(), static_cast<std::ptrdiff_t>(bytes.size())}, error);
    if (error) return std::nullopt;
    return static_cast<bool>(params.flags & lt::torrent_flags::paused);
}

Flags flags(TorrentSession& session, const std::string& key) {
    const auto handle = torrent_by_key(session, key);
    // An unknown key gives three false flags, the same as a running torrent with none of them set,
    // so a test expecting false should know that the torrent is there.
    if (!handle) return {};
    const lt::torrent_flags_t now = handle->flags();
    return {static_cast<bool>(now & lt::torrent_flags::paused), static_cast<bool>(now & lt::torrent_flags::stop_when_ready),
            static_cast<bool>(now & lt::torrent_flags::sequential_download)};
}

void pause_directly(TorrentSession& session, const std::string& key) {
    // The engine carries out pause() asynchronously; flags() waits for the engine's answer, so a
    // read made afterwards from the same thread sees the pause.
    if (const auto handle = torrent_by_key(session, key)) handle->pause();
}

void pause_engine(TorrentSession& session, bool paused) {
    if (!session.engine.session) return;
    if (paused) {
        session.engine.session->pause();
    } else {
        session.engine.session->resume();
    }
}

std::pair<int, int> session_limits(TorrentSession& session) {
    // Without an engine this gives {0, 0}, which reads the same as having no limits.
    if (!session.engine.session) return {};
    const lt::settings_pack settings = session.engine.session->get_settings();
    return {settings.get_int(lt::settings_pack::download_rate_limit), settings.get_int(lt::settings_pack::upload_rate_limit)};
}

std::vector<std::string> trackers(TorrentSession& session, const std::string& key) {
    std::vector<std::string> urls;
    if (const auto handle = torrent_by_key(session, key)) {
        for (const lt::announce_entry& entry : handle->trackers()) urls.push_back(entry.url);
    }
    return urls;
}

std::vector<std::string> web_seeds(TorrentSession& session, const std::string& key) {
    std::vector<std::string> urls;
    if (const auto handle = torrent_by_key(session, key)) {
        // url_seeds() returns a std::set, which is where the sorted order comes from.
        for (const std::string& url : handle->url_seeds()) urls.push_back(url);
    }
    return urls;
}

std::vector<bool> have_pieces(TorrentSession& session, const std::string& key) {
    std::vector<bool> have;
    const auto handle = torrent_by_key(session, key);
    if (!handle) return have;
    // The piece bitfield is filled in on request: without query_pieces it would be empty. It is
    // also empty while the torrent has no metadata, so a caller waiting for all pieces must rule
    // out an empty result.
    const lt::torrent_status status = handle->status(lt::torrent_handle::query_pieces);
    for (int i = 0; i < status.pieces.size(); ++i) have.push_back(status.pieces.get_bit(lt::piece_index_t(i)));
    return have;
}

namespace {

// The pump hands a waiter the alerts still queued when it was added, so a
// count "from now on" goes by the time the engine raised each alert: a check
// begun just before the count, its alert taken a moment later, is not the
// count's.
bool raised_before(const lt::alert& alert, lt::time_point since) { return alert.timestamp() < since; }

}  // namespace

// The counter is shared with the waiter, so it stays valid whichever of the two, caller or waiter,
// lets go first.
std::shared_ptr<std::atomic<int>> count_data_checks(TorrentSession& session, const std::string& key) {
    auto checks = std::make_shared<std::atomic<int>>(0);
    // `since` is taken as the waiter is built, before it is added, so no check begun after the
    // call returns is missed.
    session.alerts->add([checks, key, since = lt::clock_type::now()](const lt::alert& alert) {
        const auto* changed = lt::alert_cast<lt::state_changed_alert>(&alert);
        // The alert's `state` is the one just entered, so each entry into checking_files counts
        // once, however long that check runs.
        if (changed && !raised_before(alert, since) && changed->state == lt::torrent_status::checking_files &&
            key_of(changed->handle.info_hashes()) == key) {
            ++*checks;
        }
        // False leaves the waiter in place for later alerts; it is never done by itself.
        return false;
    });
    return checks;
}

// Call it before the torrent starts to download: pieces finished earlier are not in the order.
std::shared_ptr<FinishedPieces> record_finished_pieces(TorrentSession& session, const std::string& key) {
    auto finished = std::make_shared<FinishedPieces>();
    if (session.engine.session) {
        lt::settings_pack wider;
        // The engine raises piece_finished_alert only under the piece_progress category. The bit
        // is added to the current mask, since replacing the mask would silence alerts the session
        // itself relies on; the pack holds this one setting, so the others keep their values.
        const int mask = session.engine.session->get_settings().get_int(lt::settings_pack::alert_mask);
        wider.set_int(lt::settings_pack::alert_mask, mask | static_cast<int>(lt::alert_category::piece_progress));
        session.engine.session->apply_settings(std::move(wider));
    }
    session.alerts->add([finished, key, since = lt::clock_type::now()](const lt::alert& alert) {
        const auto* piece = lt::alert_cast<lt::piece_finished_alert>(&alert);
        if (piece && !raised_before(alert, since) && key_of(piece->handle.info_hashes()) == key) {
            // Pairs with the lock in FinishedPieces::copy(), so a test can read the order while
            // pieces still arrive.
            const std::lock_guard lock(finished->mutex);
            finished->order.push_back(static_cast<std::size_t>(static_cast<int>(piece->piece_index)));
        }
        return false;
    });
    return finished;
}

// The alert mask is left as it is, so the session must already have the tracker category on for
// replies to be seen.
std::shared_ptr<std::atomic<int>> count_tracker_replies(TorrentSession& session, const std::string& key) {
    auto replies = std::make_shared<std::atomic<int>>(0);
    session.alerts->add([replies, key, since = lt::clock_type::now()](const lt::alert& alert) {
        const auto* reply = lt::alert_cast<lt::tracker_reply_alert>(&alert);
        if (reply && !raised_before(alert, since) && key_of(reply->handle.info_hashes()) == key) ++*replies;
        return false;
    });
    return replies;
}

}  // namespace harvel::torrent::peek

// The session operations' engine side: look-ups of magnet links answered
// from the alerts, adds with our file layout, removals awaited.

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/alert_types.hpp>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/peer_info.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>

#include <algorithm>
#include <charconv>
#include <iterator>

#include "i18n/control_characters.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/session/file_layout.h"
#include "torrent/session/session_files.h"
#include "torrent/session/session_making.h"
#include "torrent/session/web_seeds.h"
#include "torrent/trackers/bencode.h"
#include "torrent/trackers/magnet_trackers.h"
#include "torrent/trackers/tracker_lists.h"
#include "torrent/watch/session_entries.h"

namespace harvel::torrent {
namespace {

auto log() { return logging::logger("qrv_torrent"); }

const TorrentError not_a_torrent{TorrentError::Kind::NotATorrent, {}, {}};
const TorrentError already_listed{TorrentError::Kind::AlreadyListed, {}, {}};
const TorrentError session_stopped = engine_error("the torrent session stopped");

// A view, not a copy: the bytes must outlive the call that the span is handed to.
lt::span<const char> span_of(std::string_view bytes) {
    return {bytes.data(), static_cast<std::ptrdiff_t>(bytes.size())};
}

// An IPv6 host gets brackets so that its own colons can't be confused with the one before the
// port, as in "[::1]:6881". Look-ups tell peers apart by this text, and peer_of reads it back.
std::string peer_text(const lt::tcp::endpoint& endpoint) {
    const auto address = endpoint.address();
    return (address.is_v6() ? "[" + address.to_string() + "]" : address.to_string()) + ":" +
           std::to_string(endpoint.port());
}

// Splits at the last colon, since an IPv6 host has colons of its own: "[::1]:6881" gives the host
// "::1", its brackets removed, and the port 6881. The host must be a numeric address; a name is
// not looked up but refused.
std::optional<lt::tcp::endpoint> peer_of(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view host = text.substr(0, colon);
    if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
    unsigned port = 0;
    const auto digits = text.substr(colon + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // from_chars stops at the first character that is no digit, so the end is compared too: "80x"
    // is refused, as are an empty port, 0 and 65536.
    if (error != std::errc{} || end != digits.data() + digits.size() || port == 0 || port > 65535) return std::nullopt;
    boost::system::error_code bad;
    const auto address = lt::make_address(std::string(host), bad);
    if (bad) return std::nullopt;
    return lt::tcp::endpoint(address, static_cast<std::uint16_t>(port));
}

// The metainfo around the info dictionary the peers sent, copied byte for
// byte so that the key never changes, with the link's kept trackers.
std::string metainfo_around(lt::span<const char> info, const std::vector<std::string>& trackers) {
    // A bencoded dictionary has its keys in sorted order, which announce, announce-list, info
    // already is; a new key must go in its sorted place. With no trackers the result is "d4:info",
    // the info bytes and "e".
    std::string out = "d";
    if (!trackers.empty()) {
        bencode::write_string(out, "announce");
        bencode::write_string(out, trackers.front());
        bencode::write_string(out, "announce-list");
        std::vector<std::vector<std::string>> tiers;
        // One tier for each tracker keeps them in the link's order.
        for (const auto& tracker : trackers) tiers.push_back({tracker});
        bencode::write_tiers(out, tiers);
    }
    bencode::write_string(out, "info");
    out.append(info.data(), static_cast<std::size_t>(info.size()));
    out += 'e';
    return out;
}

// The engine's text with its causes; its decoding kinds are ours.
TorrentError lookup_error(const lt::error_code& error) {
    if (error.category() == lt::libtorrent_category()) {
        const auto code = static_cast<lt::errors::error_code_enum>(error.value());
        // These ranges depend on the order of libtorrent's error enum: every code between the two
        // named ends counts as a torrent that can't be decoded.
        const bool decoding = (code >= lt::errors::torrent_is_no_dict && code <= lt::errors::torrent_invalid_name) ||
                              (code >= lt::errors::torrent_unknown_version && code <= lt::errors::torrent_missing_piece_layer);
        if (code == lt::errors::invalid_info_hash) return TorrentError{TorrentError::Kind::BadMagnetHash, {}, {}};
        if (decoding || code == lt::errors::unsupported_url_protocol || code == lt::errors::missing_info_hash_in_uri ||
            code == lt::errors::invalid_escaped_string) {
            return not_a_torrent;
        }
    }
    if (error.category() == lt::bdecode_category()) return not_a_torrent;
    return engine_error(error.message());
}

// Both callers hold lookups_lock, which guards the look-up's handle and its set of connected
// peers. The empty flags ask for the basic status without the costlier fields, as this runs after
// each pass over the alerts.
void update_counters(Lookup& lookup) {
    if (!lookup.progress) return;
    const lt::torrent_status status = lookup.handle.status({});
    lookup.progress->counters[MagnetLookup::FoundPeers] = static_cast<std::uint64_t>(std::max(status.list_peers, 0));
    // A peer that sends the file list at once may be gone before a status
    // pass sees it: the connections the alerts told of count too.
    lookup.progress->counters[MagnetLookup::ConnectedPeers] =
        std::max<std::uint64_t>(static_cast<std::uint64_t>(std::max(status.num_peers, 0)), lookup.connected.size());
}

// The peers met, in the order met, and those connected now.
void note_peer(Lookup& lookup, const lt::alert& alert) {
    if (const auto* connected = lt::alert_cast<lt::peer_connect_alert>(&alert)) {
        const std::string text = peer_text(connected->endpoint);
        // `peers` keeps its first-met order without duplicates and still names a peer that has
        // gone, since it is handed on with the file list; `connected` follows the present state.
        if (std::ranges::find(lookup.peers, text) == lookup.peers.end()) lookup.peers.push_back(text);
        lookup.connected.insert(text);
    } else if (const auto* gone = lt::alert_cast<lt::peer_disconnected_alert>(&alert)) {
        lookup.connected.erase(peer_text(gone->endpoint));
    }
}

// On the strand: the look-ups' alerts.
bool lookup_alert(TorrentSession& session, const lt::alert& alert) {
    // torrent_alert is a base class with no alert type of its own, so alert_cast can't find it and
    // a dynamic_cast is needed. It is null for alerts that concern no single torrent.
    const auto* torrent = dynamic_cast<const lt::torrent_alert*>(&alert);
    const auto* received = lt::alert_cast<lt::metadata_received_alert>(&alert);
    std::function<void(LookupAnswer)> done;
    LookupAnswer answer = std::unexpected(TorrentError{});
    {
        // The pump's lock is already held here, so the order is the pump's lock first, then
        // lookups_lock. Code that holds lookups_lock must not call the pump's add, remove or stop,
        // or the two threads could wait for each other.
        const std::scoped_lock lock(session.lookups_lock);
        // These numbers belong to no torrent, so they are taken before the test for one. The
        // buckets are summed, for example 8, 8 and 3 nodes to 19, and every open look-up gets the
        // same total.
        if (const auto* dht = lt::alert_cast<lt::dht_stats_alert>(&alert)) {
            std::uint64_t nodes = 0;
            for (const auto& bucket : dht->routing_table) nodes += static_cast<std::uint64_t>(bucket.num_nodes);
            for (auto& [key, lookup] : session.lookups) {
                if (lookup.progress) lookup.progress->dht_nodes = nodes;
            }
            return false;
        }
        if (!torrent) return false;
        // The engine's other torrents send alerts as well; one whose key isn't in the table is no
        // look-up and is passed over.
        const auto found = session.lookups.find(key_of(torrent->handle.info_hashes()));
        if (found == session.lookups.end()) return false;
        Lookup& lookup = found->second;
        auto* progress = lookup.progress.get();
        note_peer(lookup, alert);
        // Replies are added up, so a peer named by two replies counts twice: these counters tell
        // how much each source has answered, not how many different peers there are.
        if (const auto* reply = lt::alert_cast<lt::tracker_reply_alert>(&alert); reply && progress) {
            progress->counters[MagnetLookup::TrackerPeers] += static_cast<std::uint64_t>(std::max(reply->num_peers, 0));
        } else if (const auto* dht_reply = lt::alert_cast<lt::dht_reply_alert>(&alert); dht_reply && progress) {
            progress->counters[MagnetLookup::DhtPeers] += static_cast<std::uint64_t>(std::max(dht_reply->num_peers, 0));
        } else if (lt::alert_cast<lt::lsd_peer_alert>(&alert) && progress) {
            ++progress->counters[MagnetLookup::LocalPeers];
        }
        // Any other alert has done its part once the peers and counters are noted. The file list's
        // arrival is what ends the look-up.
        if (!received) return false;
        update_counters(lookup);
        const auto info = lookup.handle.torrent_file();
        if (info) {
            // The peers' info bytes go through the same reader as a .torrent file, so a list that
            // the reader refuses becomes the look-up's error. The peers met are added only to a
            // good answer.
            answer = read_torrent_info(metainfo_around(info->info_section(), lookup.trackers));
            if (answer) answer->peers = lookup.peers;
        } else {
            answer = std::unexpected(engine_error("the engine lost the file list it received"));
        }
        // Answered either way, the list-only torrent leaves the engine with its part file. `done`
        // is moved out before the erase, which destroys the look-up and ends the use of `lookup`
        // and `progress`.
        session.engine.session->remove_torrent(lookup.handle, lt::session::delete_partfile);
        done = std::move(lookup.done);
        session.lookups.erase(found);
    }
    // Called with lookups_lock released, so it may begin or end another look-up. It still runs
    // inside the pump's pass, though, so it must not call what adds a waiter, such as
    // begin_forget.
    if (done) done(std::move(answer));
    return false;
}

// On the strand: the resume data kept current.
bool resume_alert(TorrentSession& session, const lt::alert& alert) {
    // The answer to a save_resume_data request, whoever made it: finish_add, the branch below or
    // another caller. This is where the data reaches the records.
    if (const auto* saved = lt::alert_cast<lt::save_resume_data_alert>(&alert)) {
        session.records->save_resume(*saved);
        return false;
    }
    const auto* torrent = dynamic_cast<const lt::torrent_alert*>(&alert);
    if (!torrent) return false;
    // Finishing, pausing and a new file choice are moments worth keeping at once instead of at the
    // next round. The request only starts the work; its result comes back as the alert handled
    // above. Torrents without records, such as look-ups, are left out.
    const bool changed = lt::alert_cast<lt::torrent_finished_alert>(&alert) ||
                         lt::alert_cast<lt::torrent_paused_alert>(&alert) ||
                         lt::alert_cast<lt::file_prio_alert>(&alert);
    if (changed && session.records->has(key_of(torrent->handle.info_hashes()))) torrent->handle.save_resume_data();
    return false;
}

// "the disk of … is full" names the folder the torrent saves in.
std::string file_error_text(const lt::file_error_alert& failed) {
    const std::string file = failed.filename();
    // A full disk is compared as a portable condition, so it matches whatever the platform's own
    // code for it is. The folder is asked from the engine with only the save path queried; other
    // errors need no such call and show the engine's message.
    if (failed.error == boost::system::errc::no_space_on_device) {
        const std::string folder = failed.handle.status(lt::torrent_handle::query_save_path).save_path;
        return i18n::format_named(i18n::tr("the disk of {folder} is full: {file} could not be written"),
                                  {{"folder", folder}, {"file", file}});
    }
    return i18n::format_named(i18n::tr("{file}: {error}"), {{"file", file}, {"error", failed.error.message()}});
}

// On the strand: a file the engine could not write or read is the
// torrent's error, and the torrent stops there. The engine itself would
// keep one it could not write to on, sharing only, and show nothing.
bool file_error_seen(TorrentSession& session, const lt::alert& alert) {
    const auto* failed = lt::alert_cast<lt::file_error_alert>(&alert);
    if (!failed) return false;
    std::string text = file_error_text(*failed);
    log()->info("torrents: {}", i18n::escape_control_characters(text));
    // Stopped before the error is told: a start that reads the error
    // resumes after this stop in the engine's order, never before it.
    failed->handle.unset_flags(lt::torrent_flags::auto_managed);
    // With auto-managed still set, the engine's queue could start the torrent again by itself, so
    // the flag is cleared before this pause.
    failed->handle.pause();
    const std::scoped_lock lock(session.file_errors_lock);
    // A later error replaces an earlier one, and the entry outlives the pause. engine_add and
    // begin_forget clear it for their key.
    session.file_errors[key_of(failed->handle.info_hashes())] = std::move(text);
    return false;
}

}  // namespace

// The waiters and the after-pass function are put in before the pump starts, so none of them
// misses the first alerts popped. They hold `session` by reference: it must stay alive until the
// pump has stopped. The first three return false for every alert and so stay for the whole
// session.
void watch_session_alerts(TorrentSession& session) {
    session.alerts->add([&session](const lt::alert& alert) { return lookup_alert(session, alert); });
    session.alerts->add([&session](const lt::alert& alert) { return resume_alert(session, alert); });
    session.alerts->add([&session](const lt::alert& alert) { return file_error_seen(session, alert); });
    session.alerts->add([&session](const lt::alert& alert) { return pending_pause_alert(session, alert); });
    session.alerts->add([updates = session.updates](const lt::alert& alert) { return status_update_alert(*updates, alert); });
    // Held through a pointer because the lambda below isn't mutable and couldn't change a time
    // captured by value.
    auto last_ask = std::make_shared<std::chrono::steady_clock::time_point>();
    // Does nothing while no look-up is open, so ordinary sessions don't pay for the status calls.
    // The DHT's answer comes back as an alert in a later pass, where lookup_alert stores the
    // count.
    session.alerts->set_after_pass([&session, last_ask] {
        const std::scoped_lock lock(session.lookups_lock);
        if (session.lookups.empty()) return;
        for (auto& [key, lookup] : session.lookups) update_counters(lookup);
        // The DHT's node count, asked for at most twice a second.
        const auto now = std::chrono::steady_clock::now();
        if (session.engine.session->is_dht_running() && now - *last_ask > std::chrono::milliseconds(500)) {
            *last_ask = now;
            session.engine.session->post_dht_stats();
        }
    });
    session.alerts->start();
}

// The bytes are listed without being added, so the engine is asked only whether it already holds
// the hash. A look-up in progress for the same hash counts as held too, because its list-only
// torrent is in the engine.
LookupAnswer list_torrent_bytes(TorrentSession& session, std::string_view bytes) {
    if (!session.engine.session) return std::unexpected(session_stopped);
    // When the strip returns nothing, the given bytes are used as they are.
    const std::string filtered = strip_unusable_trackers(bytes, session.proxied).value_or(std::string(bytes));
    auto info = read_torrent_info(filtered);
    if (!info) return info;
    lt::sha1_hash hash;
    if (info->info_hash.size() == 40) {
        for (std::size_t i = 0; i < 20; ++i) {
            // Two hex digits make one byte: "1f" becomes 31. The size test above keeps the 20
            // steps within the text.
            hash[static_cast<int>(i)] = static_cast<std::uint8_t>(std::stoi(info->info_hash.substr(2 * i, 2), nullptr, 16));
        }
        if (session.engine.session->find_torrent(hash).is_valid()) {
            return std::unexpected(already_listed);
        }
    }
    return info;
}

std::expected<std::string, TorrentError> begin_magnet_lookup(TorrentSession& session, std::string_view link,
                                                             std::shared_ptr<MagnetLookup> progress,
                                                             std::function<void(LookupAnswer)> done,
                                                             const HostNames& refused) {
    if (!session.engine.session) return std::unexpected(session_stopped);
    const std::string filtered = filter_magnet_trackers(link, session.proxied, refused);
    const std::vector<std::string> trackers = magnet_trackers(filtered);
    lt::session& engine = *session.engine.session;
    // Filled before the link is parsed, so the tracker count and the DHT state are there even when
    // the look-up then fails. The count is that of the trackers left after the filter.
    if (progress) {
        progress->trackers = trackers.size();
        progress->dht_on = engine.is_dht_running();
        progress->has_dht = engine.is_dht_running();
    }
    // Tested before the parse so that an unreadable hash gets its own kind of error whatever the
    // engine's parser would say about the link.
    if (names_unreadable_hash(filtered)) return std::unexpected(TorrentError{TorrentError::Kind::BadMagnetHash, {}, {}});
    lt::error_code error;
    lt::add_torrent_params params = lt::parse_magnet_uri(filtered, error);
    if (error) return std::unexpected(lookup_error(error));
    // Torrents go by their v1 hash, which a v2-only magnet lacks: its file
    // list would be refused once it came.
    if (!params.info_hashes.has_v1()) return std::unexpected(engine_error(std::string(v2_only_text)));
    const std::string key = key_of(params.info_hashes);
    // A torrent that is in the engine but not among the look-ups is a real one, already listed. If
    // it is another look-up's, this check lets it pass and add_torrent refuses it below, because
    // of duplicate_is_error.
    if (const auto existing = engine.find_torrent(params.info_hashes.get_best()); existing.is_valid()) {
        const std::scoped_lock lock(session.lookups_lock);
        if (!session.lookups.contains(key)) return std::unexpected(already_listed);
    }
    params.save_path = (session.torrents_folder / "unsorted").string();
    // Upload mode keeps the engine from downloading pieces, so the torrent fetches its file list
    // and no content. Cleared of auto-managed and paused, it starts at once and outside the
    // engine's queue.
    params.flags |= lt::torrent_flags::upload_mode | lt::torrent_flags::duplicate_is_error;
    params.flags &= ~(lt::torrent_flags::auto_managed | lt::torrent_flags::paused);
    params.url_seeds.clear();
    std::vector<std::string> link_peers;
    // Copied now, because `params` is moved into the engine below.
    for (const auto& peer : params.peers) link_peers.push_back(peer_text(peer));
    // Held from before the add until the look-up is complete: an alert for the new torrent may
    // reach the strand at once, and lookup_alert must then wait and find the entry with its
    // callback instead of passing the alert over.
    const std::scoped_lock lock(session.lookups_lock);
    lt::torrent_handle handle = engine.add_torrent(std::move(params), error);
    if (error) return std::unexpected(lookup_error(error));
    session.handed_limits.forget(key);
    Lookup& lookup = session.lookups[key];
    lookup.handle = handle;
    lookup.trackers = trackers;
    // The link's own peers ("x.pe") lead the peers met, so that whoever
    // starts the torrent from its listing calls them too.
    for (const auto& peer : link_peers) {
        if (std::ranges::find(lookup.peers, peer) == lookup.peers.end()) lookup.peers.push_back(peer);
    }
    lookup.progress = std::move(progress);
    lookup.done = std::move(done);
    return key;
}

// `done` is dropped uncalled, so the caller gets no answer from a look-up it ends. One already
// answered is gone from the table, and ending it, or ending twice, does nothing.
void end_magnet_lookup(TorrentSession& session, const std::string& key) {
    const std::scoped_lock lock(session.lookups_lock);
    if (!session.engine.session) return;
    const auto found = session.lookups.find(key);
    if (found == session.lookups.end()) return;
    session.engine.session->remove_torrent(found->second.handle, lt::session::delete_partfile);
    session.lookups.erase(found);
}

// Carries an add through its three steps: prepare_add fills it, engine_add hands `params` to the
// engine, and finish_add writes the records from it. It must live unchanged until the last step.
struct EngineAdd {
    lt::add_torrent_params params;
    std::string expected_key;
    std::string metainfo;  // with the refused trackers taken out
    std::vector<std::string> trackers;
};

// Does the parsing, checking and layout without calling the engine's session; of `session` it
// reads only the proxy setting. An error leaves nothing to undo.
std::expected<std::shared_ptr<EngineAdd>, TorrentError> prepare_add(TorrentSession& session,
                                                                    const AddRequest& request) {
    if (auto refused = check_torrent_bytes(request.metainfo)) return std::unexpected(*refused);
    auto add = std::make_shared<EngineAdd>();
    add->metainfo = strip_unusable_trackers(request.metainfo, session.proxied, request.refused_names)
                        .value_or(request.metainfo);
    const auto info = read_torrent_info(add->metainfo);  // the names checked, the rename applied
    if (!info) return std::unexpected(info.error());
    add->expected_key = info->info_hash;
    add->trackers = torrent_trackers(add->metainfo);
    lt::error_code error;
    auto parsed = std::make_shared<lt::torrent_info>(span_of(add->metainfo), error, lt::from_span);
    if (error) return std::unexpected(not_a_torrent);
    lt::add_torrent_params& params = add->params;
    if (request.files) {
        // Every file starts as not wanted and the chosen ones are switched on. For three files and
        // the choice {1} the priorities are off, default, off; an empty choice wants no file,
        // while no choice at all leaves the list empty and wants every file.
        params.file_priorities.assign(static_cast<std::size_t>(parsed->num_files()), lt::dont_download);
        for (const std::size_t index : *request.files) {
            // Checked before the write, so an index past the end is an error and not a write
            // outside the list.
            if (index >= params.file_priorities.size()) {
                return std::unexpected(engine_error("there is no file " + std::to_string(index) + " in this torrent"));
            }
            params.file_priorities[index] = lt::default_priority;
        }
    }
    if (!request.resume.empty()) {
        lt::error_code unreadable;
        lt::add_torrent_params saved = lt::read_resume_data(span_of(request.resume), unreadable);
        // Unreadable: the engine's check of the files finds what is there.
        if (!unreadable) {
            // Only the piece state and the totals are taken over. Folder, trackers, flags and file
            // choice in the old resume data are ignored: the request and the metainfo decide
            // those.
            params.have_pieces = std::move(saved.have_pieces);
            params.verified_pieces = std::move(saved.verified_pieces);
            params.unfinished_pieces = std::move(saved.unfinished_pieces);
            params.total_uploaded = saved.total_uploaded;
            params.total_downloaded = saved.total_downloaded;
        }
    }
    // Moved only now, since the file choice above still needed the file count.
    params.ti = std::move(parsed);
    keep_usable_web_seeds(params, request.refused_names);
    params.save_path = request.folder.string();
    lay_out_files(params, *info, request.folder, request.root);
    for (const auto& peer : request.peers) {
        // A peer text that can't be read is skipped without failing the add: peers are a help, not
        // a condition.
        if (const auto endpoint = peer_of(peer)) params.peers.push_back(*endpoint);
    }
    // libtorrent's default flags include auto-managed and paused, so both are cleared and the
    // request alone decides whether the torrent starts. Without duplicate_is_error, adding a
    // torrent that the engine already holds gives its existing handle instead of an error.
    params.flags &= ~(lt::torrent_flags::auto_managed | lt::torrent_flags::paused | lt::torrent_flags::duplicate_is_error);
    if (request.paused) params.flags |= lt::torrent_flags::paused;
    return add;
}

std::expected<std::string, TorrentError> engine_add(TorrentSession& session, EngineAdd& add) {
    if (!session.engine.session) return std::unexpected(session_stopped);
    lt::session& engine = *session.engine.session;
    {
        const std::scoped_lock lock(session.lookups_lock);
        // A look-up's list-only torrent has the same hash, and since duplicates are no error here,
        // the add would answer with that torrent's handle, in upload mode and about to be removed.
        // The look-up must have ended first.
        if (session.lookups.contains(add.expected_key)) {
            return std::unexpected(engine_error("the torrent was listed instead of started"));
        }
    }
    lt::error_code error;
    // `params` is passed without a move, because finish_add still reads its torrent info and save
    // path.
    const lt::torrent_handle handle = engine.add_torrent(add.params, error);
    if (error) return std::unexpected(engine_error(error.message()));
    const std::string key = key_of(handle.info_hashes());
    session.handed_limits.forget(key);
    // A fresh add starts without the error of an earlier run under the same key.
    clear_torrent_file_error(session, key);
    if (key != add.expected_key) {
        return std::unexpected(
            engine_error("the session answered with another torrent (" + key + ") for " + add.expected_key));
    }
    return key;
}

// For after engine_add, with the key it returned. A session stopped in between makes this do
// nothing.
void finish_add(TorrentSession& session, const EngineAdd& add, const std::string& key) {
    if (!session.engine.session) return;
    // Records that exist are left as they are. Failing to write new ones is only logged, since the
    // torrent already runs in the engine.
    if (!session.records->has(key) && !session.records->add(key, add.metainfo, add.trackers, add.params.save_path)) {
        log()->warn("torrents: can't keep the records of {} in {}", key, session.folder.string());
    }
    lt::sha1_hash hash = add.params.ti->info_hashes().v1;
    // Found again by its hash, as the torrent may have been removed since the add. The resume data
    // arrives later, through resume_alert.
    if (const auto handle = session.engine.session->find_torrent(hash); handle.is_valid()) handle.save_resume_data();
    refresh_torrent(*session.stats, *session.engine.session, *session.stall, key);
}

// An error returned here means that `done` will not be called; otherwise it runs when the engine's
// alerts have come. It runs inside the pump's pass, so it must not add or remove waiters, and this
// function itself must not be called from a waiter, as it takes the pump's lock.
std::optional<TorrentError> begin_forget(TorrentSession& session, const std::string& key, bool delete_files,
                                         std::function<void(std::optional<TorrentError>)> done) {
    if (!session.engine.session) return session_stopped;
    lt::torrent_handle handle;
    for (const auto& candidate : session.engine.session->get_torrents()) {
        if (key_of(candidate.info_hashes()) == key) handle = candidate;
    }
    if (!handle.is_valid()) return engine_error(lt::error_code(lt::errors::invalid_torrent_handle).message());
    // The records go before the engine's torrent does, so that a pause or finish alert still on
    // its way finds no records and asks for no new resume data.
    session.records->forget(key);
    clear_torrent_file_error(session, key);
    struct Removal {
        bool removed = false;
        bool deleted;
        std::optional<TorrentError> error;
    };
    // `deleted` starts true when no files are to be deleted, so the removal alone completes it.
    // When they are, both alerts must come, in either order.
    auto removal = std::make_shared<Removal>(Removal{false, !delete_files, {}});
    const lt::info_hash_t hashes = handle.info_hashes();
    auto* stats = session.stats.get();
    // Added before the removal is asked for, or the engine's alerts could pass before anyone waits
    // for them. It compares the saved hashes, not the handle, which is no longer valid once the
    // torrent is gone.
    session.alerts->add([removal, hashes, done = std::move(done), stats, key](const lt::alert& alert) {
        if (const auto* removed = lt::alert_cast<lt::torrent_removed_alert>(&alert); removed && removed->info_hashes == hashes) {
            removal->removed = true;
        } else if (const auto* deleted = lt::alert_cast<lt::torrent_deleted_alert>(&alert);
                   deleted && deleted->info_hashes == hashes) {
            removal->deleted = true;
        } else if (const auto* failed = lt::alert_cast<lt::torrent_delete_failed_alert>(&alert);
                   failed && failed->info_hashes == hashes) {
            // A failed deletion also ends the wait; its error is passed to `done` while the
            // torrent is still forgotten.
            removal->deleted = true;
            removal->error = engine_error(failed->error.message());
        }
        if (!removal->removed || !removal->deleted) return false;
        // The table's entry goes before `done` runs, so the callback sees the torrent already
        // gone. Returning true then drops this waiter, which keeps `done` to a single call.
        store_entry(*stats, key, std::nullopt);
        done(removal->error);
        return true;
    });
    session.engine.session->remove_torrent(handle, delete_files ? lt::session::delete_files : lt::remove_flags_t{});
    session.handed_limits.forget(key);
    return std::nullopt;
}

void save_changed_resume_data(TorrentSession& session) {
    if (!session.engine.session) return;
    // resume_rounds decides for each key from its snapshot in the table. The round must be ended
    // after all keys have been asked, since the count of rounds decides when every torrent is due.
    request_resume_data(*session.engine.session, *session.records, true, [&session](const std::string& key) {
        return session.resume_rounds.ask(key, torrent_snapshot(*session.stats, key));
    });
    session.resume_rounds.end_round();
}

namespace {

// Compares the key of each torrent in turn, so the cost grows with their number. An unknown key or
// a stopped session gives a default handle, which callers must test with is_valid before use.
lt::torrent_handle handle_of(TorrentSession& session, const std::string& key) {
    if (!session.engine.session) return {};
    for (const auto& handle : session.engine.session->get_torrents()) {
        if (key_of(handle.info_hashes()) == key) return handle;
    }
    return {};
}

}  // namespace

std::optional<int> torrent_piece_count(TorrentSession& session, const std::string& key) {
    const lt::torrent_handle handle = handle_of(session, key);
    if (!handle.is_valid()) return std::nullopt;
    // The piece bitfield is left out of a status unless it is asked for, hence the flag.
    return handle.status(lt::torrent_handle::query_pieces).pieces.count();
}

bool pieces_known(TorrentSession& session, const std::string& key) {
    const lt::torrent_handle handle = handle_of(session, key);
    if (!handle.is_valid()) return false;
    const auto state = handle.status({}).state;
    // In these two states the engine is still finding out which pieces it has, so a count taken
    // then could be too low.
    return state != lt::torrent_status::checking_resume_data && state != lt::torrent_status::checking_files;
}

// Reads the file alone and needs no session. A missing or unreadable file gives none, which
// differs from 0, a file that records no piece.
std::optional<int> saved_piece_count(const std::filesystem::path& resume) {
    const auto bytes = read_whole_file(resume);
    if (!bytes) return std::nullopt;
    lt::error_code error;
    const lt::add_torrent_params params = lt::read_resume_data(span_of(*bytes), error);
    if (error) return std::nullopt;
    return params.have_pieces.count();
}

void connect_torrent_peers(TorrentSession& session, const std::string& key, const std::vector<std::string>& peers) {
    const lt::torrent_handle handle = handle_of(session, key);
    if (!handle.is_valid()) return;
    for (const auto& peer : peers) {
        if (const auto endpoint = peer_of(peer)) handle.connect_peer(*endpoint);
    }
}

SessionRuntime& session_runtime(TorrentSession& session) { return *session.runtime; }

TorrentTable& session_table(TorrentSession& session) { return *session.stats; }

std::vector<std::string> engine_keys(const TorrentSession& session) {
    std::vector<std::string> keys;
    if (!session.engine.session) return keys;
    for (const auto& handle : session.engine.session->get_torrents()) keys.push_back(key_of(handle.info_hashes()));
    return keys;
}

std::optional<std::uint16_t> listening_port(TorrentSession& session) {
    if (!session.engine.session || !session.engine.session->is_listening()) return std::nullopt;
    const std::uint16_t port = session.engine.session->listen_port();
    // Port 0 means no listening socket, so it is turned into none.
    return port != 0 ? std::optional(port) : std::nullopt;
}

std::map<std::string, HostNames> leave_out_named_hosts(TorrentSession& session, const HostNames& refused) {
    if (!session.engine.session) return {};
    return leave_out_hosts(*session.engine.session, session.proxied, refused);
}

// Lines are added after those already kept for the key. The early return avoids an empty entry for
// a key with nothing to tell.
void keep_row_notes(TorrentSession& session, const std::string& key, std::vector<std::string> lines) {
    if (lines.empty()) return;
    const std::scoped_lock lock(session.notes_lock);
    std::vector<std::string>& kept = session.row_notes[key];
    std::ranges::move(lines, std::back_inserter(kept));
}

// `has_row` is called with notes_lock held, so it must not call keep_row_notes or this function.
// Lines whose key has no row yet stay for a later call.
std::map<std::string, std::vector<std::string>> take_row_notes(TorrentSession& session,
                                                               const std::function<bool(const std::string&)>& has_row) {
    std::map<std::string, std::vector<std::string>> taken;
    const std::scoped_lock lock(session.notes_lock);
    for (auto at = session.row_notes.begin(); at != session.row_notes.end();) {
        if (!has_row(at->first)) {
            ++at;
            continue;
        }
        // The iterator steps on before the entry is taken out, because extract makes the iterator
        // to it useless for the loop. The entry moves over whole, with no copy of its lines.
        taken.insert(session.row_notes.extract(at++));
    }
    return taken;
}

}  // namespace harvel::torrent

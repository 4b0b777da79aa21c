/*
 * Keeps a map of the managed torrents in step with the session document and each torrent's files.
 * The constructor loads the map once; add and forget then change it and write the whole document
 * again, while save_resume writes resume files only for keys in the map. request_resume_data
 * merely asks the engine: the answers arrive later as alerts, which the caller hands to
 * save_resume. One lock covers the maps and the writes, so two changes can't mix on disk.
 */
#include "torrent/session/session_records.h"

#include <libtorrent/hasher.hpp>
#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/write_resume_data.hpp>

#include <nlohmann/json.hpp>

#include <system_error>

#include "i18n/atomic_save.h"
#include "torrent/session/alert_pump.h"
#include "torrent/session/session_files.h"
#include "i18n/private_folders.h"

namespace harvel::torrent {
namespace {

using nlohmann::json;

// The digest of the resume data without the counters the engine moves by itself (the
// times a torrent was active, finished and seeding, and when it last saw
// a whole copy or a transfer): an idle torrent's data changes in those
// only, and rewriting it for them would cost a write and a sync of every
// file each round.
std::string settled_form(lt::add_torrent_params params) {
    // Resume files are written without the info dictionary, so it is dropped here as well;
    // otherwise the engine's data and the same data read back would give different digests.
    params.ti.reset();
    params.active_time = 0;
    params.finished_time = 0;
    params.seeding_time = 0;
    params.last_seen_complete = 0;
    params.last_download = 0;
    params.last_upload = 0;
    const std::vector<char> bytes = lt::write_resume_data_buf(params);
    return lt::hasher(bytes).final().to_string();  // a digest: the data itself may be large
}

// The kept file's settled digest; none when it can't be read.
std::optional<std::string> settled_file(const std::filesystem::path& path) {
    const auto text = read_whole_file(path);
    if (!text) return std::nullopt;
    lt::error_code error;
    lt::add_torrent_params params = lt::read_resume_data(lt::span<const char>(text->data(), static_cast<std::ptrdiff_t>(text->size())), error);
    if (error) return std::nullopt;
    return settled_form(std::move(params));
}

}  // namespace

SessionRecords::SessionRecords(std::filesystem::path session_folder) : folder_(std::move(session_folder)) {
    const auto text = read_whole_file(folder_ / session_json_name);
    if (!text) return;
    const json document = json::parse(*text, nullptr, false);
    // The document is const, where operator[] needs the key to exist, so contains comes first here
    // and below.
    if (document.is_discarded() || !document.is_object() || !document.contains("torrents") ||
        !document["torrents"].is_object()) {
        return;
    }
    for (const auto& [name, record] : document["torrents"].items()) {
        if (!record.is_object() || !record.contains("info_hash") || !record["info_hash"].is_string()) continue;
        const std::string key = record["info_hash"].get<std::string>();
        if (!is_torrent_key(key)) continue;
        std::vector<std::string> trackers;
        if (record.contains("trackers") && record["trackers"].is_array()) {
            for (const auto& tracker : record["trackers"]) {
                if (tracker.is_string()) trackers.push_back(tracker.get<std::string>());
            }
        }
        const auto saved_in = record.find("save_path");
        // Records are filed under their info_hash, so of two with the same hash the later one
        // stays. A missing save_path becomes an empty string, which write_locked leaves out.
        records_[key] = Record{std::move(trackers),
                               saved_in != record.end() && saved_in->is_string() ? saved_in->get<std::string>() : ""};
    }
}

// The caller holds lock_. The document is built from the map alone, so other fields found in the
// old file are not carried over. Bytes that are not valid UTF-8, as a path may hold, are replaced
// instead of making dump throw.
bool SessionRecords::write_locked() const {
    json torrents = json::object();
    for (const auto& [key, record] : records_) {
        torrents[key] = {{"info_hash", key}, {"trackers", record.trackers}};
        if (!record.save_path.empty()) torrents[key]["save_path"] = record.save_path;
    }
    return write_session_json(folder_, json{{"torrents", torrents}}.dump(-1, ' ', false, json::error_handler_t::replace));
}

bool SessionRecords::add(const std::string& key, const std::string& metainfo, const std::vector<std::string>& trackers,
                         const std::filesystem::path& save_path) {
    if (!is_torrent_key(key)) return false;
    const std::scoped_lock lock(lock_);
    (void)i18n::create_private_folders(folder_);
    // The metainfo goes first: a stop between the two writes leaves a .torrent without a record,
    // not a record without its metainfo, which the repair at the next start would drop.
    if (!i18n::atomic_write_with(i18n::FileAccess::Private, kept_metainfo_path(folder_, key), metainfo)) return false;
    records_[key] = Record{trackers, save_path.string()};
    return write_locked();
}

void SessionRecords::forget(const std::string& key) {
    const std::scoped_lock lock(lock_);
    settled_.erase(key);
    // The digest goes even when there is no record; the files are touched only when there was one.
    if (records_.erase(key) == 0) return;
    (void)write_locked();
    std::error_code ignored;
    std::filesystem::remove(kept_metainfo_path(folder_, key), ignored);
    std::filesystem::remove(kept_resume_path(folder_, key), ignored);
}

bool SessionRecords::has(const std::string& key) const {
    const std::scoped_lock lock(lock_);
    return records_.contains(key);
}

bool SessionRecords::save_resume(const lt::save_resume_data_alert& alert, bool counters) {
    const std::string key = key_of(alert.params.info_hashes);
    const std::scoped_lock lock(lock_);
    // An answer can arrive after its torrent was forgotten; without this check it would bring the
    // .resume file back.
    if (!records_.contains(key)) return false;
    const std::filesystem::path path = kept_resume_path(folder_, key);
    std::string settled = settled_form(alert.params);
    if (!counters) {
        auto last = settled_.find(key);
        // The first save after a start has no digest in memory, so it is taken from the kept file.
        // This spares every unchanged torrent a rewrite after a restart.
        if (last == settled_.end()) {
            if (auto kept = settled_file(path)) last = settled_.emplace(key, std::move(*kept)).first;
        }
        // If only active_time moved, say from 100 to 130, both forms hold 0 there, the digests
        // match and nothing is written.
        if (last != settled_.end() && last->second == settled) return true;
    }
    lt::add_torrent_params params = alert.params;
    params.ti.reset();  // the info dictionary is in KEY.torrent
    const std::vector<char> bytes = lt::write_resume_data_buf(params);
    if (i18n::atomic_write_with(i18n::FileAccess::Private, path, std::string_view(bytes.data(), bytes.size()))) {
        settled_[key] = std::move(settled);
    } else {
        // After a failed write the digest is dropped, so the next save compares with what is
        // really on disk.
        settled_.erase(key);
    }
    // True says that the torrent has a record, not that the file was written.
    return true;
}

int request_resume_data(lt::session& session, const SessionRecords& records, bool only_if_modified,
                        const std::function<bool(const std::string& key)>& wanted) {
    int asked = 0;
    for (const lt::torrent_handle& handle : session.get_torrents()) {
        const std::string key = key_of(handle.info_hashes());
        if (!records.has(key) || (wanted && !wanted(key))) continue;
        handle.save_resume_data(only_if_modified ? lt::torrent_handle::only_if_modified : lt::resume_data_flags_t{});
        ++asked;
    }
    // Each request is answered by one saved or one failed alert, so a caller can count down from
    // this number to know when all have come.
    return asked;
}

}  // namespace harvel::torrent

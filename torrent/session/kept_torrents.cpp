/*
 * Walks the records of the session's JSON file and gives the session each listed torrent whose
 * metainfo can be read, deleting the kept files of unlisted ones. params_of builds what is added:
 * the resume data where it reads, then the filtered trackers and web seeds, then a file layout
 * worked out again from the metainfo. The JSON file is written back after the loop, and only when
 * a record was dropped. kept_named_addresses reads the same kept files but changes nothing.
 */
#include "torrent/session/kept_torrents.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/torrent_info.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <optional>
#include <system_error>

#include "logging/logger.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/session/engine_calls.h"
#include "torrent/session/file_layout.h"
#include "torrent/session/session_files.h"
#include "torrent/session/web_seeds.h"
#include "torrent/trackers/tracker_lists.h"
#include "torrent/trackers/tracker_url.h"

namespace harvel::torrent {
namespace {

using nlohmann::json;

auto log() { return logging::logger("qrv_torrent"); }

// The span points into `bytes`, so the string must outlive it.
lt::span<const char> span_of(const std::string& bytes) {
    return {bytes.data(), static_cast<std::ptrdiff_t>(bytes.size())};
}

// The resume data when it reads; else only the metainfo, and the data
// check finds what is on disk.
// A torrent of several files whose folder was renamed after it finished:
// the folder its resume data's layout names.
std::optional<std::filesystem::path> renamed_root(const lt::add_torrent_params& params, const TorrentInfo& info) {
    if (std::ranges::count(info.files, false, &TorrentFile::padding) <= 1 || params.renamed_files.empty()) {
        return std::nullopt;
    }
    // One entry is enough to name the folder: with a save path of "/d" and a first rename of "Show
    // 2/a.mkv", the result is "/d/Show 2".
    const std::filesystem::path first(params.renamed_files.begin()->second);
    if (first.empty() || first.is_absolute()) return std::nullopt;
    const std::filesystem::path top = *first.begin();
    // A first part equal to the whole path means the file lies in no folder, so there is no
    // renamed folder to report.
    if (top == ".." || top == "." || top == first) return std::nullopt;
    return std::filesystem::path(params.save_path) / top;
}

// The kept torrent's resume data, when it reads.
std::optional<lt::add_torrent_params> kept_resume_data(const std::filesystem::path& folder, const std::string& key) {
    const auto resume = read_whole_file(kept_resume_path(folder, key));
    if (!resume) return std::nullopt;
    lt::error_code error;
    lt::add_torrent_params params = lt::read_resume_data(span_of(*resume), error);
    if (error) return std::nullopt;
    return params;
}

lt::add_torrent_params params_of(const std::filesystem::path& folder, const std::string& key,
                                 const std::string& metainfo, const std::filesystem::path& save_path,
                                 bool refuse_udp, const HostNames& refused) {
    auto resume = kept_resume_data(folder, key);
    const bool resumed = resume.has_value();
    lt::add_torrent_params params = resumed ? std::move(*resume) : lt::add_torrent_params{};
    std::vector<std::string> trackers;
    std::vector<int> tiers;
    for (std::size_t i = 0; i < params.trackers.size(); ++i) {
        if (!tracker_url_ok(params.trackers[i], refuse_udp, refused)) continue;
        trackers.push_back(params.trackers[i]);
        // Tiers are matched by the index in the unfiltered list, so dropping a tracker can't shift
        // them. Trackers A, B, C with tiers 0, 1 and B refused leave A and C, both in tier 0,
        // since C has no tier of its own.
        tiers.push_back(i < params.tracker_tiers.size() ? params.tracker_tiers[i] : 0);
    }
    params.trackers = std::move(trackers);
    params.tracker_tiers = std::move(tiers);
    // The metainfo's own trackers were judged by their text as the session
    // folder was repaired; those on refused hosts go here.
    const std::string usable = strip_unusable_trackers(metainfo, refuse_udp, refused).value_or(metainfo);
    lt::error_code error;
    params.ti = std::make_shared<lt::torrent_info>(span_of(usable), error, lt::from_span);
    keep_usable_web_seeds(params, refused);
    // The resume data's own save path wins; the caller's fills in only when there is none.
    if (params.save_path.empty()) params.save_path = save_path.string();
    if (const auto info = read_torrent_info(metainfo)) {
        // renamed_root reads the resume data's renames as an argument, before lay_out_files clears
        // them. Without that order a renamed folder would be lost and the files looked for under
        // the torrent's own name.
        lay_out_files(params, *info, params.save_path, resumed ? renamed_root(params, *info) : std::nullopt);
    }
    params.flags |= lt::torrent_flags::paused;
    // The resume data's trackers, already filtered, replace the metainfo's.
    if (resumed) params.flags |= lt::torrent_flags::override_trackers;
    // libtorrent's queue starts and stops auto-managed torrents by itself, so the paused flag
    // alone would not hold.
    params.flags &= ~lt::torrent_flags::auto_managed;
    return params;
}

}  // namespace

std::vector<std::string> kept_named_addresses(const std::filesystem::path& session_folder, const ListedKeys& listed) {
    std::vector<std::string> addresses;
    for (const std::string& key : listed) {
        // Keys become file names below, so one that isn't a well-formed torrent key is never
        // turned into a path.
        if (!is_torrent_key(key)) continue;
        if (const auto metainfo = read_whole_file(kept_metainfo_path(session_folder, key))) {
            std::ranges::move(named_addresses(*metainfo), std::back_inserter(addresses));
        }
        if (const auto resume = kept_resume_data(session_folder, key)) {
            addresses.insert(addresses.end(), resume->trackers.begin(), resume->trackers.end());
            addresses.insert(addresses.end(), resume->url_seeds.begin(), resume->url_seeds.end());
            addresses.insert(addresses.end(), resume->http_seeds.begin(), resume->http_seeds.end());
        }
    }
    return addresses;
}

ListedKeys restore_kept_torrents(lt::session& session, const std::filesystem::path& session_folder,
                                 const std::filesystem::path& default_save_path, const ListedKeys& listed,
                                 bool refuse_udp, const HostNames& refused) {
    ListedKeys added;
    const auto text = read_whole_file(session_folder / session_json_name);
    if (!text) return added;
    // With exceptions turned off, broken text gives a discarded value, and the function returns
    // before any file is touched.
    json document = json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return added;
    const auto torrents = document.find("torrents");
    if (torrents == document.end() || !torrents->is_object()) return added;
    json kept = json::object();
    for (auto& [name, record] : torrents->items()) {
        const auto hash = record.is_object() ? record.find("info_hash") : record.end();
        // A record that is no object, or has no valid hash, is skipped without entering `kept`, so
        // it disappears at the rewrite. The checks run left to right: the hash is read as a string
        // only once it is known to be one.
        if (hash == record.end() || !hash->is_string() || !is_torrent_key(hash->get_ref<const std::string&>())) {
            continue;
        }
        const std::string key = hash->get<std::string>();
        std::error_code ignored;
        if (!listed.contains(key)) {
            std::filesystem::remove(kept_metainfo_path(session_folder, key), ignored);
            std::filesystem::remove(kept_resume_path(session_folder, key), ignored);
            continue;
        }
        const auto metainfo = read_whole_file(kept_metainfo_path(session_folder, key));
        // A listed torrent without readable metainfo can't be added, and its record is dropped
        // too.
        if (!metainfo) continue;
        lt::error_code error;
        // Without its resume data a torrent is checked where it last was.
        const auto saved_in = record.find("save_path");
        const std::filesystem::path save_path =
            saved_in != record.end() && saved_in->is_string() && !saved_in->get_ref<const std::string&>().empty()
                ? std::filesystem::path(saved_in->get<std::string>())
                : default_save_path;
        session.add_torrent(params_of(session_folder, key, *metainfo, save_path, refuse_udp, refused), error);
        if (error) {
            log()->warn("torrents: can't restore {}: {}", key, error.message());
        } else {
            added.insert(key);
        }
        // Reached also when the engine refused the torrent: its record stays for a later start,
        // but its key is not among those returned. The move empties the record inside `document`,
        // which must therefore not be written until `kept` has replaced it.
        kept[name] = std::move(record);
    }
    // `kept` holds a subset of the same names, so equal sizes mean nothing was dropped: five
    // records with one unlisted give 4 against 5 and a rewrite.
    if (kept.size() != torrents->size()) {
        *torrents = std::move(kept);
        (void)write_session_json(session_folder, document.dump(-1, ' ', false, json::error_handler_t::replace));
    }
    return added;
}

}  // namespace harvel::torrent

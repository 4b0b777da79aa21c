#pragma once
// The session folder's records of the torrents the session manages, kept
// current: a record and KEY.torrent written at an add, KEY.resume from the
// engine's resume data whenever it hands some over, all three gone at a
// forget. Look-up torrents never get any.

#include <libtorrent/alert_types.hpp>
#include <libtorrent/session.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace harvel::torrent {

class SessionRecords {
public:
    // Reads the records the start kept (after the repair and the restore).
    explicit SessionRecords(std::filesystem::path session_folder);

    // KEY.torrent (through the atomic save), then the record; false when
    // either could not be written.
    bool add(const std::string& key, const std::string& metainfo, const std::vector<std::string>& trackers,
             const std::filesystem::path& save_path);
    void forget(const std::string& key);
    bool has(const std::string& key) const;

    // KEY.resume through the atomic save, without the info dictionary, for
    // a torrent that has a record; true when it was one. Unless `counters`,
    // data that differs from the kept file only in the engine's own time
    // counters is not written again.
    bool save_resume(const lt::save_resume_data_alert& alert, bool counters = false);

private:
    bool write_locked() const;

    std::filesystem::path folder_;
    mutable std::mutex lock_;
    struct Record {
        std::vector<std::string> trackers;
        std::string save_path;  // where a torrent whose resume data is lost is checked
    };
    std::map<std::string, Record> records_;
    std::map<std::string, std::string> settled_;  // by key: the digest of the kept file's data without the time counters
};

// Asks the engine for the resume data of every torrent that has a record
// and, when a filter is given, that the filter takes (by key); the number
// of torrents asked.
int request_resume_data(lt::session& session, const SessionRecords& records, bool only_if_modified,
                        const std::function<bool(const std::string& key)>& wanted = {});

}  // namespace harvel::torrent

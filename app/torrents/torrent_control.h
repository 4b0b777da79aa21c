#pragma once
// The application's one owner of what its torrent tasks share: the session
// slot, the wanted and started settings, the session-wide limits, the keys
// in flight and the events. It lives on the window thread and never waits
// for a task: the slot is only tried, every longer step is a task on the
// runtime given the shared handles.

#include <asio/any_io_executor.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/torrents/kept_torrents.h"
#include "app/torrents/torrent_rename.h"
#include "app/torrents/torrent_tasks.h"
#include "torrent/session/torrent_session.h"

namespace harvel::app {

class TorrentControl {
public:
    // Wanted at first: the torrents folder with the defaults, none without one.
    TorrentControl(const asio::any_io_executor& runtime, std::optional<std::filesystem::path> torrents_folder);

    const std::shared_ptr<torrent::SessionHandles>& handles() const { return handles_; }
    const std::optional<std::filesystem::path>& torrents_folder() const { return torrents_folder_; }

    // The running session; none when the slot is empty or a task holds it.
    torrent::SharedSession session();
    void set_wanted_config(std::optional<torrent::SessionConfig> wanted);
    // Stored, and handed to a running session at once.
    void set_upload_limit(bool on, std::uint64_t rate);
    void set_download_limit(bool on, std::uint64_t rate);
    std::vector<torrent::TorrentEvent> take_events();
    bool is_busy(const std::string& key) const;

    // An idle session stopped; with `stop_idle` off, only when the settings
    // now ask for another one. A task holding the slot defers it.
    void stop_if_idle(bool stop_idle);
    // The session stopped whatever it runs with (the adapter changed).
    void drop_session();

    // Resumes (on) or forgets (off) the keys in order, starting a session
    // for a resume only.
    void apply_keep_sharing(torrent::ListedKeys listed, std::vector<std::string> keys, bool on);
    // The forgetting of a torrent with its renames and kept .torrent file,
    // its files deleted when asked, by the engine or, with no session, as
    // the engine would: a step that cannot be taken back, run from any
    // thread once the list without the row is on the disk.
    std::function<void()> forgetting(TorrentRemoval removal) const;

    // Out of the running session, its files, renames and kept .torrent
    // left as they are; paused in it. Nothing without a session.
    void let_go(const std::string& key);
    void pause(const std::string& key);
    // Each torrent given its own limits (no download limit, the upload
    // limit when there is one) in one task on the runtime: every row's are
    // handed over each pass, and a task apiece would wake the runtime's
    // threads for each. Nothing without a session.
    struct OwnLimit {
        std::string key;
        std::optional<std::uint64_t> upload;
    };
    void set_own_limits(std::vector<OwnLimit> limits);

    // The program's end: the session stopped in order, awaited at most `limit`.
    void stop_session(std::chrono::milliseconds limit);

    // The action task started on the row's torrent; the caller has asked
    // `is_busy` first.
    void run_action(torrent::ListedKeys listed, const model::TorrentSpec& row_torrent, torrent::TorrentAction action);
    // The rename task started for a finished torrent row; while a task works
    // on the key the plan is handed back, for the caller to ask again later.
    std::optional<PlannedRename> relist(torrent::ListedKeys listed, const model::TorrentSpec& row_torrent,
                                        std::filesystem::path source, PlannedRename plan, bool is_folder,
                                        bool keep_sharing, std::shared_ptr<ResultSlot<TorrentRenamed>> reply);
    // Each try of a rename on disk (a test seam).
    RenameStep rename_step = rename_finished_file;

    // A torrent counter's growth since the value last stored for the key;
    // the key counts as seen in this pass.
    std::uint64_t counter_increase(const std::string& key, std::uint64_t value);
    // The key's counter, if any, seen in this pass without a new value.
    void keep_counter(const std::string& key);
    // The counters of keys not seen since the last call forgotten.
    void forget_unseen_counters();

private:
    struct AppliedLimit {
        std::weak_ptr<torrent::TorrentSession> session;
        bool on = false;
        std::uint64_t rate = 0;
    };
    void set_limit(AppliedLimit& applied, bool on, std::uint64_t rate, bool download);
    void stop_taken();

    std::shared_ptr<torrent::SessionHandles> handles_;
    std::optional<std::filesystem::path> torrents_folder_;
    struct Counter {
        std::uint64_t value = 0;
        std::uint64_t pass = 0;  // the pass that last saw the key
    };
    std::unordered_map<std::string, Counter> counters_;
    std::uint64_t counter_pass_ = 0;
    AppliedLimit download_;
    AppliedLimit upload_;
    std::shared_ptr<std::mutex> limit_hand_over_ = std::make_shared<std::mutex>();
};

}  // namespace harvel::app

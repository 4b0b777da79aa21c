#pragma once
// The application record: everything the running program knows on its
// window thread (settings, rows, queues, the services handed to downloads)
// and the operations the frame tick, the automation answers and the queue
// runner call. Only the window thread touches it; other threads reach it
// through the request channel, the saver and the wake function.

#include <asio/any_io_executor.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/accounts/premium_link_view.h"
#include "app/accounts/premium_links.h"
#include "app/adds/held_additions.h"
#include "app/adds/video_request.h"
#include "app/adds/torrent_add.h"
#include "app/batch/batch_dialog.h"
#include "app/torrents/torrent_lookup.h"
#include "app/torrents/torrent_outcome.h"
#include "app/torrents/torrent_tick_state.h"
#include "torrent/watch/torrent_numbers.h"
#include "app/core/change_flag.h"
#include "app/session/list_on_disk.h"
#include "app/core/clock.h"
#include "app/core/row_run.h"
#include "app/core/running_rows.h"
#include "app/launch/tool_finds.h"
#include "app/torrents/existing_files.h"
#include "app/dialogs/add_torrent_state.h"
#include "app/torrents/torrent_files_view.h"
#include "app/dialogs/add_url_state.h"
#include "app/dialogs/delete_confirmation.h"
#include "app/dialogs/drag_out_job.h"
#include "app/dialogs/find_dialog.h"
#include "app/dialogs/properties_state.h"
#include "app/dialogs/file_info_state.h"
#include "app/helpers/checksum_window_state.h"
#include "app/extract/extract_queue.h"
#include "app/dialogs/queue_pick.h"
#include "app/dialogs/result_maps.h"
#include "app/dialogs/speed_settings.h"
#include "app/dialogs/torrent_windows.h"
#include "app/blocklist/blocklist_keeper.h"
#include "app/core/command.h"
#include "app/core/drop_target_events.h"
#include "app/core/frame_context.h"
#include "app/core/update_hooks.h"
#include "app/extension/offer_step.h"
#include "app/media/gallery/gallery_state.h"
#include "app/media/helpers/helpers_windows.h"
#include "app/media/video/video_dialog.h"
#include "app/feeds/feed_results.h"
#include "app/feeds/feed_rules.h"
#include "app/feeds/rss_dialog.h"
#include "app/feeds/rule_matching.h"
#include "app/frame/still_frame.h"
#include "app/help/help_windows.h"
#include "app/find/find_match.h"
#include "app/hotkey/hotkey_watch.h"
#include "app/clicknload/click_n_load.h"
#include "app/grabber/grabber.h"
#include "app/grabber/grabber_import.h"
#include "app/grabber/link_parts.h"
#include "app/imports/list_imports.h"
#include "app/moves/move_jobs.h"
#include "app/netwatch/net_watch_state.h"
#include "app/options/options_state.h"
#include "app/progress/progress_window.h"
#include "app/queues/member_state.h"
#include "app/queues/queue_records.h"
#include "app/queues/quota.h"
#include "app/queues/speed_share.h"
#include "app/scheduler/scheduler_outcome.h"
#include "app/selection/list_selection.h"
#include "app/show/show_target.h"
#include "app/tasks/file_jobs.h"
#include "app/tray/tray_upkeep.h"
#include "engine/download.h"
#include "engine/request/prefetched_answer.h"
#include "ipc/answers/answers.h"
#include "ipc/request_channel.h"
#include "model/categories/category_edit.h"
#include "model/feeds/feed_records.h"
#include "model/records/item.h"
#include "model/records/layout.h"
#include "model/records/queue.h"
#include "model/records/view.h"
#include "model/rows/duplicate_check.h"
#include "model/settings/debrid_account.h"
#include "model/settings/settings.h"
#include "model/store/store.h"
#include "model/transfer/found_link.h"
#include "platform/x11/idle_seconds.h"
#include "torrent/session/session_config.h"

namespace harvel::remote {
class RemoteControl;
}  // namespace harvel::remote

namespace harvel::engine {
class Runtime;
}  // namespace harvel::engine

namespace harvel::torrent {
struct TorrentTable;
}  // namespace harvel::torrent

namespace harvel::app {

class TorrentControl;
class KeptTorrentWrites;
struct SharingGoals;

class App;

// A button a notice offers beside OK: its English caption and what it does
// once pressed (the notice closes first).
struct NoticeAction {
    std::string caption;
    std::function<void(App&)> run;
};

struct Notice {
    std::string title;
    std::optional<std::string> text;
    std::optional<NoticeAction> action{};
    // What the notice is about ("extract:12", say), empty for nothing in
    // particular: a later notice about the same thing takes its place, so
    // an outdated one is never shown after it.
    std::string topic{};
};

// A .torrent being read or fetched for an add: an address's row waits in
// the list as "fetching", a path's asker waits for its answer.
struct PendingTorrentAdd {
    TorrentAdd add;
    std::shared_ptr<TorrentBytesSlot> slot;
    std::optional<std::uint64_t> row{};
    std::optional<ipc::ReplySender> reply{};
    bool reply_with_id = false;  // {"id": n} rather than "ok"
};

// Where requests go once drained. Without one, a request without a reply
// slot is applied and one with a slot gets none (its asker is told so when
// the slot is dropped).
using RequestHandler = std::function<void(App&, ipc::QueuedRequest)>;

struct AppLinks {
    asio::any_io_executor runtime;
    std::shared_ptr<FrameContext> ctx;
    ipc::RequestReceiver requests;
    std::shared_ptr<Clock> clock = system_clock();
    bool has_window = true;
    // None: this process's data folder's list file.
    std::optional<std::filesystem::path> list_path{};
    // None: the store's "list saver" thread.
    std::shared_ptr<model::store::Saver> list_saver{};
    // None: the data folder's rss.json (no feed file without a data folder).
    std::optional<std::filesystem::path> rss_path{};
    // None: the feed file's own "rss saver" thread.
    std::shared_ptr<model::store::Saver> rss_saver{};
    // None: the data folder's "torrents" (no torrent session without a data folder).
    std::optional<std::filesystem::path> torrents_folder{};
    RequestHandler on_request{};
    // Wakes the window thread from any thread; none: the next frame notices.
    std::function<void()> wake{};
    // The phone remote's way to the window thread; none: no phone remote.
    std::optional<ipc::RequestSender> remote_requests{};
};

// Why the last list of a session did not reach the disk, and where its
// rows were written instead, when that write worked.
// What a change asked for over the channel may have to give back when the
// save that should hold it fails: the rows it added (ids from `first_added`
// up to `added_until`), the API switch as it was, the rows a removal
// took with the queues as they were, the rows a start set going or a pause
// stopped, and a queue a start or stop switched.
struct ChangeMark {
    std::uint64_t first_added = 0;
    std::uint64_t added_until = 0;
    bool automation_api = false;
    std::vector<std::pair<std::size_t, model::Item>> removed;
    std::optional<std::vector<model::Queue>> queues;
    std::vector<std::uint64_t> started;
    std::vector<std::uint64_t> paused;
    // The queue's index and whether it ran before.
    std::optional<std::pair<std::size_t, bool>> queue_ran;
};

struct ListNotSaved {
    std::string error;
    std::optional<std::filesystem::path> unsaved_rows;
    // Each row's name and address (without its password) that the list on
    // disk lacks, for the user to add again when not even the unsaved
    // rows' file could be written.
    std::vector<std::string> lost_rows;
    // What the list on disk holds of the list that was not saved.
    enum class OnDisk : std::uint8_t { Current, EveryRow, RowsMissing };
    OnDisk on_disk = OnDisk::RowsMissing;
};

// "Delete category": which one, and whether its downloads leave the list.
struct CategoryDeletion {
    model::Category category;
    bool remove_downloads = false;
};

// A yes/no question a command set up: what it is about (a download's id
// or a queue's place), its text and its title.
struct Confirmation {
    std::uint64_t subject = 0;
    std::string text;
    std::string title;

    bool operator==(const Confirmation&) const = default;
};

// 0 normal, 1 hidden in the notification area, 2 minimized.
enum class StartMode : std::uint8_t { Normal, Hidden, Minimized };

namespace arrival {
class ListArrival;
}

class App {
public:
    using Instant = Clock::Instant;

    static std::unique_ptr<App> create(AppLinks links, model::store::LoadedList list,
                                       StartMode start_mode = StartMode::Normal);
    // The window-less mode's App, once, before its first frame: marked
    // window-less, with `downloads` (when given) as its Downloads folder.
    static std::unique_ptr<App> into_windowless(std::unique_ptr<App> app,
                                                std::optional<std::filesystem::path> downloads);
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    // The frame tick: requests, then the stages in order.
    void run_command();
    // The frame update, after the tick in a windowed frame: scale and
    // interface size, the pickers' answers once each, finished imports,
    // view and window memory, then the window's own steps in their stages.
    void update(const UpdateHooks& hooks);
    // After a tick the idle pace alone brought: true when the main window
    // would show what its last frame did, which then stays (the tick's
    // frame ends here, without a drawing part).
    bool frame_still();
    // A magnet link, or a .torrent file's path or address, offered to the
    // user through the torrent road.
    // An http(s) address may come with the request that fetches it.
    void offer_torrent(std::string source, std::optional<ipc::IpcRequest> request = std::nullopt);
    // A theme file added to the themes folder; a failure fills the message.
    void add_theme_file(const std::filesystem::path& path);

    // The user's commands (menus, toolbar, shortcuts, context menus, tray)
    // on their targets.
    void execute_command(const Command& command, const CommandTargets& targets);
    // Every running engine download gets its own limit, else the global
    // one while the limiter is on.
    void apply_speed_limits();
    // The row's "Download in order" (or, `ends_first`, "First and last
    // pieces first") switched, and the running torrent told.
    void toggle_piece_order(std::uint64_t id, bool ends_first);
    // "Torrent files" opened afresh for the row once its list is read; a
    // row that is no torrent closes it.
    void open_torrent_files(std::uint64_t id);
    // The list read for the window taken: the window opens, or the row's
    // log says why it could not.
    void take_torrent_files_read();
    // The row's new choice of files (`all`: every file, the list ignored),
    // logged, stored and handed to the torrent (once an action or a data
    // check working on it has ended).
    void choose_torrent_files(std::uint64_t id, const std::vector<std::uint64_t>& files, bool all, std::uint64_t size);
    // The keys an action or a rename works on now.
    std::set<std::string> torrents_in_flight() const;
    // The session's state code of the torrent (0 checking to 4 failed);
    // none without a session or a listing.
    std::optional<std::uint8_t> torrent_phase(const std::string& key) const;
    // The next row after the one selected (wrapping, then among all
    // downloads when the view hides every match) that the request finds,
    // also kept in `found_row`; none: the "Cannot find" message.
    std::optional<std::uint64_t> find_next(const find::FindRequest& request,
                                           const std::vector<std::uint64_t>& selected);

    // Fetches the proxy script the settings name into the scripts' cache,
    // at the next frame, once the adapter binding is known (at start, and
    // whenever the setting changes).
    void fetch_proxy_script() { proxy_script_due_ = true; }

    // The one road by which a row starts or resumes.
    void start_download(std::uint64_t id, bool want_window);
    // The row's part file and sidecar removed, to download again from byte 0
    // under the same name (a finished file is replaced once the new one ends).
    void start_over(model::Item& item);
    // start_over's state without its deletions, for a caller whose job deletes.
    void reset_to_start(model::Item& item);
    // Before a fresh start: moves the row to a free name when another row
    // that can resume holds its name in the same folder.
    void separate_destination(std::uint64_t id);
    void stop_download(std::uint64_t id);
    // The row out of the list. What cannot be taken back (its files, its
    // torrent, the service's copy of its link) goes once the list without
    // it is saved; a failed save brings the row back and keeps them all.
    void remove_download(std::uint64_t id, bool with_files);
    // Removes the rows and, once the selection emptied, selects the row
    // that took the first removed row's place (else the last one shown).
    void remove_downloads_now(const std::vector<std::uint64_t>& ids, bool with_files);
    // The rows that are there and not running, asked about first while
    // `confirm_delete` is on; their files go too when asked or when
    // `delete_files_too` is on.
    void remove_downloads(const std::vector<std::uint64_t>& ids, bool with_files);
    // Every finished download, in list order, through `remove_downloads`.
    void delete_completed();
    void start_queue(std::size_t index);
    // The runner's step that fills each running queue's free places with
    // its next members, in queue order, and a queue that does not run with
    // its rows in `starting_in_turn`.
    void start_next_in_queues();
    // Rows the user started as one set (the grabber's Start, "Start the
    // queue now" of Download later) without starting their queue: as many
    // as the queue's own limit leaves room for start now, the rest wait in
    // `starting_in_turn` for its running rows to end. A row of no queue
    // starts at once.
    void start_in_turn(const std::vector<std::uint64_t>& ids);
    void stop_queue(std::size_t index);
    // Torrents (torrents/): the controller, made on first use (none without
    // a runtime), the keys of the list's torrents, the frame's torrent step
    // and the session's stop at the end.
    TorrentControl* torrent_control();
    torrent::ListedKeys listed_keys() const;
    // The finished torrent rows that have not reached a sharing goal.
    std::vector<std::string> sharing_keys() const;
    // The finished torrent rows that have reached one.
    std::vector<std::string> torrents_done_sharing() const;
    // `torrent_keep_sharing` changed: those resumed, or forgotten.
    void keep_sharing_switched();
    void torrent_tick();
    // The torrent's row added with its .torrent kept, then started, filed
    // in its queue or offered to the queue question; none when nothing
    // joined the list.
    TorrentAdded add_torrent_download(AddTorrentOutcome outcome);
    // The stopped row that held a link while "Add torrent" asked about it,
    // dropped as the window closes; one started from the list meanwhile is
    // the user's and stays. The .torrent kept for it is deleted once the
    // list without it is saved, unless `keeps_file` (the window adds the
    // same torrent in its place).
    void drop_asked_row(std::optional<std::uint64_t> id, bool keeps_file = false);
    // A magnet link handed to the first account whose service takes
    // torrents (while premium links and their torrents are on): its row
    // named after the link (or "torrent"), logged, then started or filed.
    // None when no such account is there: nothing is added.
    TorrentAdded add_torrent_through_service(engine::Url address, const std::filesystem::path& folder,
                                             model::Category category, bool start,
                                             std::optional<std::string> name);
    // The add-torrent window's outcome added.
    TorrentAdded add_torrent_choice(AddTorrentOutcome outcome) { return add_torrent_download(std::move(outcome)); }
    // The look-up of a feed's torrent; its step takes the answer.
    std::shared_ptr<TorrentLookupSlot> spawn_torrent_add(LookupSource source);
    // The read or fetched .torrents of adds become rows, or their rows and
    // askers hear why not.
    void finish_torrent_adds();
    // The rows that came as magnet links alone, filled in (their
    // destination, size and peers) from the file lists their starts found.
    void fill_looked_up_rows();
    // The action handed to the controller; dropped for a row without a
    // torrent and while another action works on the torrent.
    void torrent_action(std::uint64_t id, torrent::TorrentAction action);
    // The 2-second torrent step: the actions' outcomes, the rows' counters,
    // sharing goals and check ends, then the idle session let go.
    void torrent_accounting();
    TorrentTickState torrent_state;
    void stop_torrents(std::chrono::milliseconds limit);

    // Marks the program as ending: the loop that draws its frames closes
    // after this frame, and the end of the session follows.
    void quit();

    // Queues that run themselves (queues/): the schedules' step, the
    // completion actions of a finished queue or download, the runner's
    // view of a row, groups of downloads and their reports.
    void run_schedules();
    // Bit 0 hang up, bit 8 exit, bit 16 force close, bits 24-31 the
    // turn-off action (255 none).
    void run_completion_actions(std::uint32_t flags);
    MemberState member_state(const model::Item& row, Instant now) const;
    void group_items(const std::vector<std::uint64_t>& ids);
    void open_complete_dialog(std::uint64_t id);
    void snooze_complete(SnoozeChoice choice);
    // A failed run or start: counted, and moved to the end of its queues.
    void note_failure(std::uint64_t id);

    // Moves and renames (moves/): the pickers' questions and their answers
    // ("app-move-rename", "app-move-many"), a file's move, the answer of a
    // rename, the rename a finished download carried and its rules.
    void move_rename(std::uint64_t id);
    void move_many(const std::vector<std::uint64_t>& ids);
    void move_picked(const std::filesystem::path& path);
    void move_many_picked(const std::filesystem::path& folder);
    void move_download(std::uint64_t id, std::filesystem::path new_path);
    void finish_move(std::uint64_t id, MoveResult result, std::optional<std::string> sharing_error, bool show);
    // The end of the session's wait for the moves and renames under way:
    // each answer awaited at most 2 s and never past `deadline`, then
    // applied without showing anything; the lists are left empty.
    void finish_pending_moves(std::optional<Instant> deadline);
    bool apply_deferred_rename(std::uint64_t id);
    // A finished torrent row's rename handed to the torrent controller.
    bool relist_torrent_row(model::Item& row);
    void finish_torrent_rename(std::uint64_t id, TorrentRenamed renamed, bool show);
    std::optional<std::string_view> rename_blocker(const model::Item& row) const;

    // The end of the session (session/): stops the engine downloads, keeps
    // the links still waiting as rows of the first queue and waits for the
    // last saves, until `deadline` when there is one. Fails when the last
    // list did not reach the disk; its rows are then written beside it.
    std::expected<void, ListNotSaved> end_session(std::optional<Instant> deadline = std::nullopt);
    // The same with a deadline a few seconds ahead, for a desktop that is
    // logging out.
    // Fails when the list was not saved, as `end_session`.
    std::expected<void, ListNotSaved> on_session_end();

    // Adds (adds/): a request from outside applied (the refusal of an add
    // that was not made, none otherwise), a queued one applied and its
    // asker answered ("ok" or the refusal), a paired device's add answered,
    // the one row constructor every add uses.
    std::optional<ipc::ErrorAnswer> apply_request(ipc::IpcRequest request);
    void apply_queued(ipc::QueuedRequest queued);
    std::string add_remote_download(ipc::IpcRequest request);
    // A new pairing code with the addresses to open (remote/), or the
    // refusal when the phone remote does not listen.
    std::string answer_pairing();
    // An automation client's add or queue start, answered once applied.
    std::string add_for_automation_client(ipc::IpcRequest request);
    std::uint64_t add_item(engine::Url address, std::filesystem::path dest, model::Category category,
                           std::string description, std::optional<std::uint64_t> size,
                           std::optional<model::RowLogin> login, ipc::IpcRequest request, std::string_view source);
    void open_download(std::uint64_t id);
    // Progress windows (core/progress_windows.cpp): one per download id.
    progress::ProgressWindow* find_progress_window(std::uint64_t id);
    void add_progress_window(std::uint64_t id);
    // Made, shown again when hidden, else brought to the front.
    void open_progress_window(std::uint64_t id);
    // The download completed: its window's choice is carried out and the
    // window dropped; true when the download-complete window is to open.
    bool complete_progress_window(std::uint64_t id);
    // The hash over what the windows' view data depends on (0 and nothing
    // hashed with no window open); each window not current for it asks an
    // "asked" thread for its view again and takes the answer once it came.
    std::uint64_t progress_fingerprint() const;
    void refresh_progress_views(std::uint64_t fingerprint);
    // One window's action, applied after all windows were drawn.
    void apply_progress_action(std::uint64_t id, const progress::ProgressAction& action);
    void drop_progress_window(std::uint64_t id);
    void open_file_info(engine::Url address, std::optional<engine::Login> login, ipc::IpcRequest request,
                        std::optional<std::uint64_t> kept_id = std::nullopt);
    // Whether the open "Download File Info" window is the one of download
    // `id` (it made and started it early and is still open).
    bool file_info_open_for(std::uint64_t id) const;
    // The async runtime and the window's wake, for the work a dialog starts.
    const asio::any_io_executor& runtime() const { return runtime_; }
    WakeFunction window_wake() const { return wake_calling(wake_); }
    void ask_duplicate(std::uint64_t existing, PendingAdd held);
    void apply_pending_add(PendingAdd held);
    // An add whose checks need every row: run now, or, while a long list's
    // rows still arrive, once the last one has, in order with the others.
    void add_after_arrival(std::move_only_function<void(App&)> add);
    void discard_download(std::uint64_t id, bool with_leftovers);
    // A download's files deleted off the window thread; the row
    // `then_start` starts once they are gone, not before.
    void delete_download_files(DownloadFiles files, std::optional<std::uint64_t> then_start = std::nullopt);
    // That deletion as a step to run later, from any thread.
    std::function<void()> deletion_of(DownloadFiles files, std::optional<std::uint64_t> then_start = std::nullopt) const;
    // Where the jobs note their rows' ends, taken by the next frame.
    struct DeletionsDone {
        std::mutex lock;
        std::vector<std::uint64_t> rows;
    };
    // What deletes them (a test seam: the tests hold it back).
    std::function<asio::awaitable<void>(DownloadFiles, std::function<void()>)> delete_files_job =
        delete_download_files_job;
    void bring_forward();
    void show_window();
    // Into the notification area: the window hidden, `hidden` set and
    // `hide_deadline` 2 s ahead.
    void hide_to_tray();
    // The tray is shown: an icon exists, the desktop was asked at least
    // once and it has not gone. The Hide buttons and the minimize-to-tray
    // choice read this.
    bool tray_shown() const;
    // The main window's close button: hidden into the tray or minimized
    // when `close_to_tray` asks for it and an icon exists, else the end.
    void close_asked();

    // Imports, exports and drops (imports/): the pickers asked for, the
    // list written out, list files read in the background and reported
    // once done, dropped texts sorted, and links handed to the grabber.
    void pick_export_file(bool ef2);
    void pick_import_file(bool ef2);
    // A failure fills `message`; success shows nothing.
    void export_list(const std::filesystem::path& path, bool ef2);
    void start_list_import(std::filesystem::path path);
    // Each finished import in start order: its links to the grabber, or
    // one message; then the frame's share of the links being admitted.
    void report_imports();
    void report_theme_adds();
    void take_dropped(const std::vector<std::string>& texts);
    // Where the drop-target window first shows: its saved place, else 90
    // points in from the main window's top-right corner, else (200, 200).
    ViewportState::Point drop_target_start() const;
    // One frame's drops and the drop target's events, in order: the drop
    // target's, then the texts dropped on the main window. `main_inner`:
    // the main window's content corner on the screen, when known.
    void take_frame_drops(const std::vector<DropTargetEvent>& target, const std::vector<std::string>& main_window,
                          std::optional<ViewportState::Point> main_inner);
    // The drop target's menu at (x, y) screen points, made relative to the
    // main window's content corner ((0, 0) when unknown).
    void open_drop_target_menu(double x, double y, std::optional<ViewportState::Point> main_inner);
    // Links in bulk (a page's from the browser, a paste, an import, a drop,
    // a page read, a Click'n'Load post) into the grabber, which opens when
    // closed; the list's addresses mark those it holds already.
    void grab_links(std::span<const GrabberEntry> links, std::string_view source);
    // A web page's links (a Click'n'Load post): the grabber's window then
    // takes no key held from before it came up.
    void grab_page_links(std::span<const GrabberEntry> links, std::string_view source);
    // An import's links the same way, over as many frames as they take:
    // held in `grabber_imports` and admitted a few milliseconds a frame,
    // each batch let go once the grabber holds its links; the user is told
    // once its last link is in.
    void grab_imported(model::transfer::FoundLinks links, std::string_view source);
    // The frame's share of the imports being admitted, in start order.
    void admit_imports();
    bool importing() const { return !grabber_imports.empty(); }
    // Each frame while the grabber is open: the links its page reads found,
    // then, with `grabber_check` on, the page reads and look-ups it names.
    void grabber_lookups();
    // The grabber closed: with Queue or Start its choice becomes rows of
    // the first queue (magnets go to the torrent road), Start starts it.
    enum class GrabberEnd : std::uint8_t { Cancel, Queue, Start };
    void close_grabber(GrabberEnd end);
    void add_grabber_choice(const std::vector<ChosenPackage>& choice, GrabberEnd end);

    // The options and extra headers of a download of `address`.
    std::pair<engine::DownloadOptions, engine::HeaderMap> download_options(
        const engine::Url& address, const std::optional<engine::Login>& login, const ipc::IpcRequest& request,
        bool direct) const;
    // What a video or gallery row's own transfers start from.
    engine::DownloadOptions tool_job_options(const model::Item& item) const;

    // Video rows (adds/video_adds.cpp): a pick checked for duplicates,
    // then made a row in a free name that starts or goes to a queue.
    VideoAdded add_video_download(VideoRequest request, bool from_outside);
    void start_video_download(VideoRequest request, bool from_outside);
    // A video row's leftover tool files, found off the window thread by
    // the search returned (core/leftover_files.cpp).
    LeftoverSearch leftover_files(std::uint64_t id, bool wide) const;
    // The tools' speed limits (core/tool_limits.cpp): the global limit
    // shared equally among the tool jobs that fetch by themselves, a job
    // whose share drops started again with its new one, its bytes charged
    // to the global limiter.
    struct SpeedLimits {
        std::optional<std::uint64_t> per_download;
        std::optional<std::uint64_t> global;
        bool operator==(const SpeedLimits&) const = default;
    };
    SpeedLimits speed_limits(std::uint64_t id) const;
    std::optional<std::uint64_t> register_tool_limits(std::uint64_t id);
    void reshare_global_limit(std::uint64_t id);
    std::optional<std::uint64_t> download_speed_cap(std::uint64_t id) const;
    bool rate_cap_lowered(const model::Item& row) const;
    bool limits_changed(const model::Item& row) const;
    void restart_for_speed_limit(const std::vector<std::uint64_t>& ids);
    void restart_limited_downloads();
    // The bytes a tool fetched by itself since the last frame, taken from
    // the global limiter.
    void charge_tool_fetch(model::Item& row);
    std::unordered_map<std::uint64_t, std::optional<std::uint64_t>> limit_overrides;
    std::unordered_map<std::uint64_t, SpeedLimits> tool_limits;
    std::unordered_map<std::uint64_t, std::optional<std::uint64_t>> tool_rates;
    // What the video window learnt of a row's page, for its next start.
    std::unordered_map<std::uint64_t, KeptVideoInfo> video_infos;

    void list_save_failed(std::optional<std::string> error);
    // The list handed to the saver now, with the answers that wait for it.
    void save_list_now();
    // For the exit: adds that wait for rows still arriving are made now,
    // after the rest of the rows were read here (none is lost unsaved).
    void finish_held_adds();
    std::shared_ptr<model::store::Saver> list_saver() const { return list_saver_; }
    // The downloads folder and the categories' folders.
    std::vector<std::filesystem::path> download_folders_at_start() const;
    // Removes, beside the window thread, what a killed run left there and in
    // the rows' folders: sidecar saves' temporary files, finished rows' sidecars.
    void remove_leftover_sidecar_temps() const;
    // Logs, beside the window thread, each resume sidecar in those folders
    // that no row names; none is deleted.
    void tell_stray_sidecars() const;
    // A change made over the channel is answered with `text` only once a
    // save of the list that holds it has reached the disk, or with the
    // save's failure. Those that come while a save is written are joined
    // into the next one; the window thread never waits for the disk.
    // A change so answered is undone when that save fails (`mark_change`
    // before it, `close_change` after), before its asker hears the failure.
    void answer_once_saved(ipc::ReplySender reply, std::string text, std::optional<ChangeMark> change = {});
    ChangeMark mark_change(const ipc::IpcRequest& request) const;
    void close_change(ChangeMark& mark) const;
    // Shown now, or after the notices already waiting; a window-less run
    // logs it and keeps only the newest. A window-less run offers no action.
    void push_notice(std::string title, std::optional<std::string> text, std::optional<NoticeAction> action = {},
                     std::string topic = {});
    // The shown notice closed: the next waiting one, if any, takes its place.
    void next_notice();

    model::Item* find_item(std::uint64_t id);
    bool is_running(std::uint64_t id);
    // Every row with a job is among them: a walk over the running rows
    // alone leaves the rest of the list untouched.
    const RunningRows& running_rows() const { return running_rows_; }
    // A video or gallery row whose start waits for its tools to be found.
    bool waits_for_tools(std::uint64_t id) const;
    // The rows of a long list still arriving (arrival/): what needs every
    // row (requests from outside, adds, the queues' starts) waits for them.
    const arrival::ListArrival* rows_arriving() const { return arrival_.get(); }
    // The rows a menu or command acts on: row `id` alone when `from_row`
    // and it is not selected, else the selection in the order picked.
    std::vector<const model::Item*> target_rows(bool from_row, std::uint64_t id) const;

    // Stored state.
    model::Settings settings;
    std::vector<model::Item> items;
    std::vector<model::store::KeptRow> kept_rows;
    std::vector<model::Queue> queues;
    std::uint64_t next_id = 1;
    std::optional<model::Layout> columns;
    // Raised by every change of the rows, queues or settings the list file
    // keeps (the saver takes it back); its count tells a reader that kept
    // something made from the rows whether that still holds.
    ChangeFlag list_changed;
    // The drop target's menu, asked and not yet opened by the main window.
    std::optional<DropMenuAsk> drop_menu_ask;
    std::uint64_t drop_menu_seq = 0;
    // A menu a `show` word asked for (the menu bar's, or the list's context
    // menu), not yet opened by the main window.
    std::optional<std::variant<show::BarMenu, show::ListMenu>> show_menu_ask;
    // Old zoom over new, when the zoom changed this frame: the open drop
    // target keeps its place on the screen.
    std::optional<double> drop_target_ratio;

    // The interface zoom as the last frame saw it, and
    // whether it was fitted to its monitor since it changed.
    double scale = 1;
    bool fit_done = false;
    std::optional<bool> last_maximized;
    // Where a chosen theme file goes once themes can be added; none: a
    // message says so. It reads the user's file, so it runs on a thread of
    // its own ("theme add"): the theme's id, or the message to show.
    std::function<std::expected<std::string, std::string>(const std::filesystem::path&)> theme_file_sink;
    struct RunningThemeAdd {
        std::filesystem::path path;
        launch::SharedAnswerSlot<std::filesystem::path, std::expected<std::string, std::string>> slot;
    };
    std::vector<RunningThemeAdd> theme_adds;  // in start order

    // Live view.
    model::View view;
    model::View previous_view;
    std::array<bool, model::tree_branches> branches{};
    bool show_categories = true;
    // The download list's selection; the list applies its operations.
    selection::ListSelection selection;
    // A row revealed on request (`show_download`): the list scrolls to it
    // next frame and clears this.
    std::optional<std::uint64_t> reveal_row;

    // Services handed to downloads.
    std::shared_ptr<engine::Limiter> limiter;
    // The phone remote, when there is a data folder and a way to this
    // thread for it.
    std::shared_ptr<remote::RemoteControl> remote;
    std::shared_ptr<engine::HostTable> download_shared;

    // Working state.
    std::filesystem::path downloads_folder;
    std::optional<Notice> message;
    // Notices raised while `message` is shown, shown after it in order.
    std::deque<Notice> later_notices;
    // The close button without a tray said once that Harvel keeps running;
    // the window goes down when that notice (and those after it) closed.
    bool close_notice_shown = false;
    bool minimize_after_notice = false;
    std::optional<std::int64_t> complete_snooze;  // snoozed until, in local seconds
    std::vector<std::uint64_t> deferred_renames;
    // Finished archives extracted one at a time (extract/): the frame's
    // step, a finished download offered once its file is in place, and
    // the Extract command's rows queued again.
    extractq::ExtractQueue extract_queue;
    void extract_stage();
    void offer_for_extraction(std::uint64_t id);
    // A finished row offered for extraction, after its deferred rename.
    void offer_once_named(std::uint64_t id);
    // The rows that finished under "Download File Info", once it closed.
    void offer_after_file_info();
    void extract_rows(const std::vector<std::uint64_t>& ids);
    // The Extract command on one row, with the password given for its
    // archive (the channel's "extract"); false when it holds none finished.
    bool extract_row(std::uint64_t id, std::optional<std::string> password = std::nullopt);
    extractq::QueueSources extract_sources() const { return {items, settings, package_passwords}; }
    bool hidden = false;
    std::optional<Instant> hide_deadline;
    // Started with the session (`/startup`): the window waits hidden for the tray.
    bool started_with_session = false;
    // The notification-area icon and the hidden window's upkeep (tray/).
    tray::TrayUpkeep tray;
    bool windowless = false;
    // When set, the list file gets the settings this gives instead of the
    // live ones (the window-less mode keeps its overrides out of the file).
    std::function<model::Settings(const model::Settings&)> settings_to_store;
    bool limit_reached = false;
    std::vector<std::uint64_t> waiting_for_limit;
    std::unordered_set<std::uint64_t> stopped_by_hand;
    // What the add window already heard from the server, used by the
    // download's first start instead of asking again.
    std::unordered_map<std::uint64_t, engine::PrefetchedAnswer> prefetched_answers;
    // Downloads stopped because their speed limit changed, started again by
    // the next frames once they have stopped.
    std::vector<std::uint64_t> restart_list;
    std::optional<std::string> last_save_error;
    std::vector<std::uint64_t> completed_this_frame;
    std::vector<std::uint64_t> failed_this_frame;
    bool quitting = false;  // the program is to end once this frame is done

    // Queues running themselves.
    std::unordered_map<std::uint64_t, FailureCount> failures;
    std::set<std::uint64_t> watched_groups;
    std::unordered_set<std::uint64_t> finished_group_members;
    // Rows the queues started: their end opens no "Download complete".
    std::unordered_set<std::uint64_t> started_by_queue;
    // Rows `start_in_turn` holds for a free place in their queue, in the
    // order asked.
    std::vector<std::uint64_t> starting_in_turn;
    std::vector<GroupCompleteDialog> group_complete_dialogs;
    bool complete_snoozed_for_run = false;  // "Until Harvel restarts"
    std::uint32_t finished_while_snoozed = 0;
    std::optional<TurnOffCountdown> turn_off_countdown;
    Quota quota;
    std::optional<std::string> limit_notice;
    std::optional<std::int64_t> last_tick_local;  // the schedules' last look at the local clock
    // Per queue name, the local day its start time last fired: a start
    // fires once a date, however often the clock shows that time.
    std::unordered_map<std::string, std::int64_t> started_on_day;
    std::shared_ptr<OffWindowWork> off_window = std::make_shared<OffWindowWork>();
    MoveJobs moves;
    NetWatchState net;
    SpeedShareState speed_share;
    // Seconds since the user's last keyboard or mouse input, for the limit
    // of all downloads "Only while I'm using the computer"; none: cannot tell.
    std::function<std::optional<std::uint64_t>()> input_age = platform::idle_seconds;
    // Of the accounts and network choices the premium-link clients are
    // built from; 0 before the first frame, so that frame builds them.
    std::uint64_t net_fingerprint = 0;
    // The premium-link accounts' clients and host lists, for the whole run.
    accounts::PremiumLinks premium_links;
    // Gives the registry the enabled accounts over the network settings
    // `snapshot`, on the runtime, then fetches their host lists.
    void rebuild_premium_links(const engine::DownloadOptions& snapshot);
    // The accounts as the windows and the download start read them now.
    accounts::PremiumLinkView premium_view() const;

    // What the commands left for the window: the questions to ask, the
    // pending clipboard read of a batch, the last find and the row it found.
    std::optional<Confirmation> redownload_question;
    bool shortcuts_open = false;  // the "Keyboard shortcuts" window
    // About, Tell a friend and the update window.
    help::HelpWindows help_windows;
    // The Options window, while it is open.
    std::optional<options::OptionsState> options;
    // "Add Harvel to your browser": asked once a run, open while kept.
    extension::OfferSlot extension_offer;
    // "Get ready for video downloads" and the Helpers window.
    media::HelpersWindows helpers;
    // "Download a gallery" while it is open.
    std::optional<media::GalleryState> gallery_dialog;
    // "Download video from a page" while it is open.
    std::optional<media::VideoDialog> video_dialog;
    // The runtime itself, for the page look-ups' own threads and the video
    // rows' streams; none in a start without it (look-ups then cannot run,
    // and yt-dlp fetches a row's streams itself).
    std::shared_ptr<engine::Runtime> engine_runtime;
    // The show/hide shortcut's grab, made by the first windowed frame.
    std::optional<hotkey::HotkeyWatch> hotkey_watch;
    std::optional<Confirmation> delete_queue_question;
    // Files of rows an earlier run could not save, the one asked about
    // first; the window asks whether to bring each back, the window-less
    // mode brings them back at start.
    std::vector<model::store::LoadedList::Unsaved> unsaved_files;
    std::optional<Confirmation> unsaved_rows_question;
    // The question for the first file, when there is one.
    void offer_unsaved_rows();
    // The first file's rows merged into the list by id; the file goes once
    // a list holding them is on the disk. What to tell the user.
    std::string bring_back_unsaved_rows();
    // Without a window there is no one to ask: every file's rows come back,
    // told on standard error.
    void bring_back_every_unsaved_file();
    std::optional<std::uint64_t> batch_clipboard_read;
    std::optional<find::FindRequest> last_find;
    std::optional<std::uint64_t> found_row;
    // "Find file" while it is open; set: its window comes to the front.
    std::optional<find::FindState> find_dialog;
    bool find_to_front = false;
    // Told the renderer the user chose for the next start (its start
    // markers live with the window).
    std::function<void(model::Backend)> renderer_chosen;

    // Additions waiting for the user: the Add URL dialog, the duplicate
    // questions, the file information windows and the "Download later" choice.
    std::optional<AddUrlDialog> add_url;
    // "Batch download" while it is open; opened empty (no pattern) or with
    // a clipboard link's pattern, an open one kept (batch/batch_outcome.cpp).
    std::optional<BatchDialog> batch;
    void open_batch_window(std::optional<model::clipbatch::Pattern> pattern);
    std::optional<SpeedSettingsDialog> speed_settings;
    // "Scheduler" while it is open (scheduler/scheduler_outcome.h): opened
    // in one of its four ways, or brought forward when open.
    std::optional<scheduler::SchedulerState> scheduler_dialog;
    void open_scheduler(const scheduler::SchedulerOpening& opening);
    // "Torrent settings" and "Add trackers" while open.
    TorrentWindows torrent_windows;
    bool skip_duplicate_check = false;  // one check only
    std::optional<FileInfoWait> file_info;
    std::deque<FileInfoWait> pending_file_infos;
    std::optional<DuplicateQuestion> duplicate_question;
    std::deque<DuplicateQuestion> pending_duplicates;
    std::optional<QueuePick> queue_pick;
    // The open "Download File Info" window's state, beside `file_info`.
    std::optional<FileInfoDialog> file_info_dialog;
    // Early-started downloads moved or dropped, handled once they stopped.
    std::vector<RestartAfterStop> restart_after_stop;
    // The category editor (its answer goes to the open "Download File
    // Info" window when that asked for it) and the delete question.
    std::optional<model::CategoryEditor> category_editor;
    bool category_editor_for_file_info = false;
    std::optional<CategoryDeletion> delete_category_question;
    // "Confirm deletion of downloads", while it asks.
    std::optional<DeleteConfirmation> delete_confirmation;
    // Filled from the properties and checksum windows, taken once a frame.
    std::shared_ptr<PropertyResults> property_results = std::make_shared<PropertyResults>();
    std::shared_ptr<ChecksumResults> checksum_results = std::make_shared<ChecksumResults>();
    // Where files dragged out of "Download complete" went, taken once a frame.
    std::shared_ptr<dialogs::DragOutResults> drag_out_results = std::make_shared<dialogs::DragOutResults>();
    // The open "Verify checksum" windows, one per download, in opening order.
    std::vector<ChecksumWindowState> checksum_windows;
    // The downloads whose torrent files the user asked to see, for the
    // torrent files window.
    std::vector<std::uint64_t> torrent_files_asked;
    // "Torrent files" (torrents/torrent_files_view.h): open, or its list
    // being read; and the question before a torrent uses files already there.
    std::optional<TorrentFilesView> torrent_files;
    std::optional<TorrentFilesLoading> torrent_files_loading;
    ExistingFilesSlot existing_files;
    // "Add torrent" while it is open, the links that wait for it in order,
    // and whether a frame without it has passed since it last closed.
    std::optional<AddTorrentDialog> torrent_dialog;
    std::deque<WaitingTorrent> waiting_torrents;
    bool torrent_dialog_gap = true;
    // "File Properties", one per download in opening order; the ids asked
    // again while open, whose windows come to the front.
    std::vector<PropertiesState> properties_dialogs;
    std::vector<std::uint64_t> properties_to_front;
    // Each download's own progress window, in creation order; the ids
    // opened again while shown, to be brought to the front by the window.
    std::vector<progress::ProgressWindow> progress_windows;
    std::vector<std::uint64_t> progress_to_front;
    std::vector<CompleteDialog> complete_dialogs;  // in opening order
    // Torrent sources whose look-up runs, oldest first; not saved.
    std::vector<PendingTorrentAdd> pending_torrent_adds;
    // Set by an add whose answer waits for a .torrent's read: its asker's
    // reply goes to `hold_torrent_reply`.
    bool add_held_ = false;
    void hold_torrent_reply(ipc::ReplySender reply, bool with_id);
    // Feeds (feeds/): the store, loaded at start and handed to the "rss
    // saver" after each change; the feeds whose fetch runs; what the fetch
    // jobs and the rules' torrent look-ups left for the next frame.
    model::rss::Store rss_store = model::rss::Store::empty();
    std::set<std::uint64_t> feeds_fetching;
    std::shared_ptr<feeds::FeedResults> feed_results = std::make_shared<feeds::FeedResults>();
    // Where a rule's match goes in place of the torrent road, which looks
    // it up and adds it (a test seam); it appends its outcome to
    // `feed_results`.
    std::function<void(App&, feeds::FeedTorrent)> feed_torrent_sink;
    // Whether a rule's torrent is being looked up on the torrent road.
    bool feed_torrents_pending() const { return !pending_feed_torrents_.empty(); }
    // The store as it is now, to the saver; nothing without a feed file.
    void save_rss();
    // The frame's feed step: the results that came, then the due feeds.
    void feed_tick();
    // Fetches the feed unless it is gone or its fetch runs already.
    void fetch_feed(std::uint64_t id);
    std::shared_ptr<model::store::Saver> rss_saver() const { return rss_saver_; }
    // "RSS feeds" while it is open (feeds/app_feeds_window.cpp): opened on
    // the tab asked for, an open one brought forward; its outcome applied,
    // and its closing saves the store.
    std::optional<feeds::RssDialog> rss_dialog;
    void open_feeds_window(std::uint8_t tab);
    void apply_rss_outcome(const feeds::RssOutcome& outcome);
    void close_feeds_window();
    // The link grabber while it is open; a page's links still arriving in
    // parts; the archive passwords of the packages it added, by package
    // number, kept in memory only for the extraction to try first.
    std::optional<Grabber> grabber;
    // Imports whose links are being admitted; a grabber closed with Queue
    // or Start meanwhile opens again for the rest, one cancelled drops them.
    std::deque<GrabberImport> grabber_imports;
    std::vector<PendingLinks> pending_links;
    std::unordered_map<std::uint64_t, std::string> package_passwords;
    ListImports imports;

    const bool has_window;
    const std::shared_ptr<Clock> clock;
    const std::shared_ptr<FrameContext> ctx;
    ClickNLoad click_n_load;
    // The listener brought to `on`, a failed start in the notice; a stop
    // joins the listener's thread, so it runs on a job.
    void follow_click_n_load(bool on);
    // Each frame: posts of allowed sites into the grabber, the others kept
    // for the prompt.
    void take_click_n_load();
    void answer_click_n_load(PromptAnswer answer);

private:
    explicit App(AppLinks links);

    void drain_requests();
    void take_picker_answers(const UpdateHooks& hooks);
    void not_in_this_build();
    // A request's `show` word applied, once the main window is up.
    void apply_show(std::string_view text);
    void stop_targets(const std::vector<std::uint64_t>& ids);
    void resume_targets(const std::vector<std::uint64_t>& ids);
    void add_to_queue(const std::vector<std::uint64_t>& ids, std::uint64_t queue);
    void ask_redownload(std::uint64_t id);
    void ask_delete_queue(std::uint64_t queue);
    void progress_stage();
    void refresh_rows();
    void save_list_if_due();
    // The proxy and DNS choices of the program's own connections, as the
    // settings stand; downloads take theirs from the settings as they start.
    void publish_network_settings();
    // The bound adapter's watch: stops and restarts downloads as it goes,
    // comes back or changes.
    void watch_adapter();
    // Starts, in list order, those of `waiting` that exist and have stopped;
    // drops them and the ids without a row from the list.
    void start_stopped_of(std::vector<std::uint64_t>& waiting);
    // The limits' first pass: the restarts after a speed-limit change, and
    // the premium-link clients when their network fingerprint changed.
    void restart_and_rebuild();
    // Background jobs' messages: the newest becomes the message shown.
    void take_job_messages();
    // The window's own stages: each asks something only a window has.
    void window_stages();
    // The clipboard's watch: follows the setting and offers a newly copied
    // link of a captured type as a download.
    void clipboard_watch_stage();
    // The crash monitor's record and the torrents, at most every 2 s.
    void periodic_stages();
    // The global limit's split with the torrent session, every frame.
    void share_speed_limit();
    // What the running torrent rows brought in since `seen` was taken, which
    // now holds their counts.
    std::uint64_t torrent_bytes_since(std::map<std::uint64_t, std::uint64_t>& seen) const;
    bool user_is_active() const;
    void apply_finished_jobs();
    void apply_move_answer(std::uint64_t id, MoveResult result, bool show);
    void show_move_refused();
    void apply_volume_limit();
    void react_to_ended_rows();
    void report_ended_rows();
    void report_groups();
    void end_snooze_when_due();
    bool snoozed_now() const;
    // The list as it is now, handed to the list saver; the settings go
    // through `settings_to_store` when set.
    std::expected<void, i18n::IoError> hand_list_to_saver(std::vector<model::store::SaveDone> done = {});
    // The answers waiting for a save handed over with the list, unless the
    // save of earlier answers is still being written: its end wakes the
    // loop for the next one.
    void save_for_answers();
    // The waiting answers with their save's failure.
    void answers_not_saved(const std::string& error);
    // The changes whose save failed undone, newest first, then their askers
    // told; window thread.
    void undo_failed_changes();
    void undo_change(const ChangeMark& mark);
    // Added rows given back while they were still running: removed once stopped.
    void remove_undone_rows();
    void start_engine_download(model::Item& item, bool want_window);
    // A video row run by yt-dlp (core/video_start.cpp).
    // A video or gallery row's start waits for its tools, found off the
    // window thread: it starts with the first answer of a search begun
    // after it asked (core/tool_starts.cpp).
    void start_video_row(model::Item& item, bool want_window);
    void start_gallery_row(model::Item& item, bool want_window);
    void wait_for_tools(std::uint64_t id, bool want_window);
    void start_rows_with_tools();
    void run_video_row(model::Item& item, bool want_window, const launch::FoundTools& found);
    void run_gallery_row(model::Item& item, bool want_window, const launch::FoundTools& found);
    struct ToolStart {
        std::uint64_t id = 0;
        bool want_window = false;
        std::chrono::steady_clock::time_point asked;
    };
    std::vector<ToolStart> tool_starts_;
    std::unique_ptr<launch::ToolFinds> tool_finds_;
    // The running rows whose job is a tool's, in list order.
    std::vector<std::uint64_t> running_tool_rows() const;
    void start_torrent_download(model::Item& item, bool want_window);
    // A row the service downloads first: the hand-off started for its
    // account, following the service's transfer when the row kept its id.
    void start_service_download(model::Item& item, bool want_window);
    // A run just started: logged ("Started" or "Resumed"), attached with the
    // window's limit, the row Downloading, its progress window when asked.
    void run_started(model::Item& item, Transfer transfer, std::string started, std::optional<std::uint64_t> boxed,
                     bool want_window);
    // Set while the queues start their rows: nothing is asked of the user then.
    bool starting_for_queue_ = false;
    // The limit ticked and typed in the row's progress window, if open.
    std::optional<std::uint64_t> limit_in_box(std::uint64_t id);
    void fail_start(model::Item& item, std::string error);
    // A removal's steps that cannot be taken back, run from any thread.
    std::vector<std::function<void()>> removal_steps(const model::Item& item, bool with_files);
    // The jobs' ends, and the rows that wait for theirs before they start.
    std::shared_ptr<DeletionsDone> deletions_done_ = std::make_shared<DeletionsDone>();
    std::set<std::uint64_t> start_after_deletion_;
    void start_rows_after_deletion();
    std::string add_from_request(ipc::IpcRequest request);
    std::string add_torrent(TorrentAdd add);
    // The one intake of a torrent that came without a window to ask in (a
    // magnet link, a .torrent's bytes): refused with its reason when in the
    // list already or unreadable, else its row made and started (or filed)
    // at once, so that the asker's "ok" names a row saved before it. The
    // row's start checks the folder for files of its names (the row ends in
    // Error naming the first, writing nothing) and keeps the .torrent.
    std::string add_magnet_row(TorrentAdd add, std::string link);
    std::string add_torrent_bytes(TorrentAdd add);
    // A .torrent's address: a row "fetching" it before the answer, which the
    // fetch fills in or ends in Error; a path: read off the window thread,
    // its asker answered once it is a row or refused.
    std::string read_torrent_source(TorrentAdd add);
    void take_read_torrent(PendingTorrentAdd pending, TorrentBytes bytes);
    // The row made a torrent row of `info` (whose bytes are kept) at its
    // first start, and its start or place given.
    void become_torrent_row(model::Item& row, const TorrentAdd& add, torrent::TorrentInfo info);
    void place_intake_row(std::uint64_t id, const TorrentAdd& add);
    // The .torrent of row `row` kept in the data folder (private, through
    // the atomic save), the one store every row of it starts from: written
    // on the list saver's thread before the list that names the row, which
    // starts only once it is there. The dialog's road keeps its file the
    // same way.
    void keep_torrent_file(std::uint64_t row, const torrent::TorrentInfo& info);
    // Why no .torrent can be kept (no data folder), as the user reads it.
    std::optional<std::string> no_torrent_store() const;
    // The kept files whose writes ended: a row waiting for its file starts,
    // one whose file could not be written ends in Error.
    void take_kept_torrent_writes();
    // A magnet link the window asks its user about: a stopped row holds it
    // on the disk until the window closes over it, so that the asker's
    // "asked" holds after any crash; none when the torrent is listed.
    std::optional<std::uint64_t> keep_asked_magnet(const TorrentAdd& add, std::string link);
    // The same for a .torrent's address, whose row is fetching it (the
    // window fetches it itself; a restart fetches it again for that row).
    std::optional<std::uint64_t> keep_asked_address(const TorrentAdd& add);
    // Set by an add that the window asks about, for its asker's word.
    bool add_asked_ = false;
    // The account torrents go to while premium links and their torrents are
    // on; none sends every torrent to the session.
    std::optional<debrid::AccountMatch> torrent_service_account() const;
    // True when the torrent went to a premium-link service instead.
    bool send_torrent_to_service(const AddTorrentOutcome& outcome);
    // A magnet link of the add sent to the service before any look-up: its
    // row; none when it takes the session's road.
    TorrentAdded send_magnet_to_service(const TorrentAdd& add);
    void take_torrent_outcomes(TorrentControl& control);
    // The row's magnet link to the clipboard, once read.
    void copy_torrent_magnet(const model::Item& row);
    void copy_read_magnets();
    std::vector<std::shared_ptr<ResultSlot<std::string>>> magnet_copies_;
    // `seconds`: the whole seconds counted into sharing by this pass.
    void account_torrents(TorrentControl& control, std::uint64_t seconds);
    // Every row's entry read from the table, its figures, counters, own
    // limits and sharing handled; true when a counter grew.
    bool read_torrent_entries(TorrentControl& control, torrent::TorrentTable& table, const SharingGoals& goals,
                              std::uint64_t seconds);
    // The last read's entries again: only the sharing time and its goals.
    bool count_sharing_time(TorrentControl& control, const SharingGoals& goals, std::uint64_t seconds);
    bool account_sharing(TorrentControl& control, model::Item& row, const torrent::TorrentSnapshot& snapshot,
                         const SharingGoals& goals, std::uint64_t seconds);
    void apply_check_end(TorrentControl& control, model::Item& row, const torrent::TorrentSnapshot& snapshot, bool keeps);
    bool torrent_session_busy(const TorrentControl& control) const;
    // A file choice waits while an action or a data check works on the torrent.
    bool torrent_choice_waits(const TorrentControl& control, const std::string& key) const;
    void hand_held_file_choices(TorrentControl& control);
    // Whether a looked-up torrent may become a row in the folder.
    enum class TorrentFit : std::uint8_t { Fits, InList, FilesThere };
    TorrentFit torrent_fit(const torrent::TorrentInfo& info, const std::filesystem::path& folder) const;
    // A source to look up; a web address fetched with the request's options.
    LookupSource lookup_source(std::string text, bool is_bytes, const std::optional<ipc::IpcRequest>& request) const;
    // A rule's match looked up, then added once unless listed or on disk.
    void add_feed_torrent(feeds::FeedTorrent torrent);
    void finish_feed_torrents();
    struct PendingFeedTorrent {
        feeds::FeedTorrent torrent;
        std::shared_ptr<TorrentLookupSlot> slot;
    };
    std::vector<PendingFeedTorrent> pending_feed_torrents_;
    // During a frame's requests: the rows' addresses, kept while rows are
    // only appended and made again after a removal.
    const model::AddressIndex* batch_index();
    std::size_t wait_for_stopped(const std::vector<std::uint64_t>& stopped, Instant until);
    std::expected<void, ListNotSaved> save_last_list(std::optional<Instant> deadline, Instant start);
    // The last feed store's write awaited until `deadline`, if any.
    void wait_for_rss_saver(std::optional<Instant> deadline);
    void apply_feed_fetch(feeds::FeedFetchResult result, std::int64_t now);
    // The fetches' matchings whose answers came, into the store and on to
    // the torrent road.
    void take_feed_matches(std::int64_t now);
    std::vector<feeds::FeedMatching> feed_matchings_;
    void apply_rule_lookup(const feeds::RuleLookupResult& result, std::int64_t now);
    void hand_feed_match(std::uint64_t feed_id, const feeds::FeedMatch& match, std::int64_t now);
    ListNotSaved keep_unsaved_rows(std::string error);

    asio::any_io_executor runtime_;
    std::unique_ptr<TorrentControl> torrents_;
    bool proxy_script_due_ = false;
    BlocklistKeeper blocklist_keeper_;
    std::optional<ipc::RequestReceiver> requests_;  // none once the session ended
    RequestHandler on_request_;
    const std::function<void()> wake_;
    std::optional<std::filesystem::path> list_path_;
    std::shared_ptr<model::store::Saver> list_saver_;
    std::optional<std::filesystem::path> rss_path_;
    std::shared_ptr<model::store::Saver> rss_saver_;
    std::optional<std::filesystem::path> torrents_folder_;
    std::shared_ptr<KeptTorrentWrites> kept_writes_;
    // Rows started before their .torrent was written, each with whether it
    // wants its progress window.
    std::map<std::uint64_t, bool> starts_after_kept_;
    std::optional<ipc::RequestSender> remote_requests_;
    Instant last_save_{};
    std::vector<model::store::SaveDone> unsaved_answers_;
    // The rows the list file on the disk holds, for a stop that cannot save.
    std::shared_ptr<ListOnDisk> list_on_disk_ = std::make_shared<ListOnDisk>();
    // Steps run from the saver's thread once the next save is on the disk;
    // when it fails they are dropped and `undo` given back instead.
    void after_list_saved(std::vector<std::function<void()>> steps, ChangeMark undo);
    struct FailedChange {
        std::shared_ptr<ipc::ReplySender> reply;  // none: nobody waits for the answer
        std::string text;
        ChangeMark mark;
    };
    // Filled on the saver's thread, emptied on the window thread.
    struct FailedChanges {
        std::mutex lock;
        std::vector<FailedChange> changes;
    };
    std::shared_ptr<FailedChanges> failed_changes_ = std::make_shared<FailedChanges>();
    std::vector<std::uint64_t> undone_rows_;
    // Set while a save that carries answers is on its way to the disk.
    std::shared_ptr<std::atomic<bool>> answers_writing_ = std::make_shared<std::atomic<bool>>(false);
    std::optional<Instant> last_periodic_;
    RunningRows running_rows_;
    std::uint64_t keychain_generation_seen_ = 0;
    bool saved_once_ = false;
    bool in_batch_ = false;
    std::optional<model::AddressIndex> index_;
    std::unique_ptr<arrival::ListArrival> arrival_;
    frame::StillFrames still_frames_;
    std::vector<std::move_only_function<void(App&)>> adds_after_arrival_;
    // The runs of rows that arrived, appended as the start's rows were made.
    void take_arrived_rows();
    // The kept rows a save writes: while rows arrive, those not yet taken
    // follow them as their texts in the file (made in `room`).
    std::span<const model::store::KeptRow> kept_rows_to_save(std::vector<model::store::KeptRow>& room) const;
    friend class AppBuilder;
};

}  // namespace harvel::app

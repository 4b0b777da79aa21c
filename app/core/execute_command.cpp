// The user's commands carried out on the window thread: each opens or
// brings forward a window, starts a picker under its fixed id, sets up a
// confirmation or applies at once. A command whose window (or whose work)
// is not in this build says so in the message rather than doing nothing.

#include <algorithm>
#include <array>
#include <system_error>

#include "app/core/app.h"
#include "app/checksum/checksum_windows.h"
#include "app/dialogs/speed_settings.h"
#include "app/core/row_run.h"
#include "app/core/start_over.h"
#include "app/frame/interface_size.h"
#include "app/help/guides.h"
#include "app/help/problem_report.h"
#include "app/help/update_opening.h"
#include "app/options/options_apply.h"
#include "app/dialogs/add_url_outcomes.h"
#include "app/dialogs/find_dialog.h"
#include "app/launch/named_jobs.h"
#include "app/launch/spawn.h"
#include "app/media/video/video_openings.h"
#include "app/watch/clipboard_service.h"
#include "app/watch/theme_files_watch.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "ipc/data_dir.h"
#include "logging/logger.h"
#include "model/categories/category_folders.h"
#include "model/rows/row_readings.h"
#include "model/settings/interface_steps.h"
#include "platform/clipboard/clipboard.h"

namespace harvel::app {
namespace {

// Scales the shared limit only. A row's own_limit goes to the transfer unscaled, so it has to be
// in bytes already.
constexpr std::uint64_t bytes_per_kb = 1024;

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::app"); }

// Made when missing (a failure is left to the opener's own log), then
// opened by the desktop.
void open_folder(const std::filesystem::path& folder) {
    // The error_code overload reports a failure without throwing filesystem_error, so the opener
    // still gets the path. A folder that already exists counts as no error.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    launch::spawn_job(folder.string());
}

// Tells which categories may be deleted: every kind except General and Torrents. The test names
// the refused kinds, so a kind added to the enum later counts as the user's until it is excluded
// here.
bool user_category(const model::Category& category) {
    return category.kind != model::CategoryKind::General && category.kind != model::CategoryKind::Torrents;
}

}  // namespace

// Builds the text that execute_command logs. The name comes from command_names by the kind's
// numeric value, so that table has to stay in the enum's order. Only the part of the command that
// its kind uses is appended: StopQueue for queue 3 gives its name followed by "(3)", and kinds
// under default give the bare name.
std::string command_debug_text(const Command& command) {
    std::string text(command_names[static_cast<std::size_t>(command.kind)]);
    switch (command.kind) {
        case CommandKind::StartQueue:
        case CommandKind::StopQueue:
        case CommandKind::EditQueue:
        case CommandKind::ScheduleQueue:
        case CommandKind::DeleteQueue:
        case CommandKind::AddToQueue: return text + "(" + std::to_string(command.queue) + ")";
        case CommandKind::CategoryProps:
        case CommandKind::DeleteCategory:
        case CommandKind::Browse: return text + "(" + command.category.english_name() + ")";
        case CommandKind::HelpPage:
        case CommandKind::Theme:
        case CommandKind::Language: return text + "(" + command.text.value_or("none") + ")";
        case CommandKind::Export:
        case CommandKind::Import: return text + (command.flag ? " { ef2: true }" : " { ef2: false }");
        case CommandKind::DoubleClickOpen:
        case CommandKind::SmoothText:
        case CommandKind::RssFeeds: return text + (command.flag ? "(true)" : "(false)");
        case CommandKind::DrawWith:
        case CommandKind::InterfaceSize:
        case CommandKind::ToggleColumn:
        case CommandKind::Arrange:
            return text + "(" + (command.number ? std::to_string(*command.number) : std::string("none")) + ")";
        default: return text;
    }
}

// Works out which rows a command acts on. A row named by id that belongs to the selection takes
// the whole selection along; one outside it stands alone. With rows 4 and 7 selected, id 7 gives
// ids {4, 7} and current 7, while id 9 gives ids {9} and current 9.
CommandTargets command_targets(const std::vector<std::uint64_t>& selected, bool by_id, std::uint64_t id) {
    CommandTargets targets;
    const bool id_selected = std::find(selected.begin(), selected.end(), id) != selected.end();
    targets.ids = by_id && !id_selected ? std::vector<std::uint64_t>{id} : selected;
    // The named row is current however many rows are selected. Without an id, only a selection of
    // exactly one row gives a current; with none or several it stays unset, and commands that need
    // a single row then do nothing.
    if (by_id) {
        targets.current = id;
    } else if (selected.size() == 1) {
        targets.current = selected.front();
    }
    return targets;
}

void App::not_in_this_build() {
    push_notice("Harvel", i18n::tr("This is not available in this build yet"));
}

// Brings the limits of running transfers in line with the settings. Rows without a run are passed
// over. Call it after the settings have changed, since it reads them afresh for each row.
void App::apply_speed_limits() {
    for (const auto& item : items) {
        RowRun* run = row_run(item);
        if (!run) continue;
        // A row's own limit holds even while the shared limiter is off.
        const bool on = settings.speed_limit_on || item.own_limit.has_value();
        // The own limit wins over the shared one. A shared setting of 0 is raised to 1, so the
        // smallest shared limit is 1024 bytes and never zero. The figure is worked out even when
        // the limit is off, and the flag beside it says whether it applies.
        const std::uint64_t limit = item.own_limit.value_or(std::max<std::uint64_t>(settings.speed_limit_kb, 1) *
                                                            bytes_per_kb);
        set_transfer_speed_limit(*run, on, limit);
    }
    // The tools took their rate when they started: those whose limits
    // changed start again with the new ones.
    restart_limited_downloads();
}

// Pauses the given rows that have a job. Extraction is forgotten for all the ids first, including
// rows with no job, which the loop below skips.
void App::stop_targets(const std::vector<std::uint64_t>& ids) {
    extractq::forget_items(extract_queue, ids);
    for (const std::uint64_t id : ids) {
        // Looked up anew for each id, so no row pointer is held across pause_by_hand. An id whose
        // row is gone is skipped.
        const model::Item* item = find_item(id);
        if (!item || !item->job) continue;
        pause_by_hand(*this, id);
    }
}

// Starts the given rows that are at rest. Rows with a job are left alone, so resuming a mixed
// selection does not start a running download twice.
void App::resume_targets(const std::vector<std::uint64_t>& ids) {
    for (const std::uint64_t id : ids) {
        const model::Item* item = find_item(id);
        if (!item || item->job) continue;
        // A finished row starts again only when it is a gallery; other finished rows go through
        // ask_redownload, which asks first.
        const bool starts = item->status == model::Status::Queued || item->status == model::Status::Stopped ||
                            item->status == model::Status::Error ||
                            (item->status == model::Status::Complete && item->gallery.has_value());
        if (starts) start_download(id, true);
    }
}

// Moves rows into one queue, taking them out of every other. The queue is an index into queues,
// and one past the end changes nothing.
void App::add_to_queue(const std::vector<std::uint64_t>& ids, std::uint64_t queue) {
    if (queue >= queues.size()) return;
    for (const std::uint64_t id : ids) {
        const model::Item* item = find_item(id);
        if (!item) continue;
        // Finished rows are accepted only by a queue with sync set. Such a row is skipped before
        // the erasing below, so it also keeps its place in any queue it is in.
        if (item->status == model::Status::Complete && !queues[queue].sync) continue;
        for (std::size_t other = 0; other < queues.size(); ++other) {
            // Leaves the row in the target queue alone: row 5 in queue 0, added to queue 2,
            // disappears from 0 before it is appended to 2.
            if (other != queue) std::erase(queues[other].items, id);
        }
        auto& members = queues[queue].items;
        // A row already in the queue keeps its position and is not entered twice; new ones join at
        // the end in the order of ids.
        if (std::find(members.begin(), members.end(), id) == members.end()) members.push_back(id);
    }
    list_changed = true;
}

// Only puts the question; nothing is downloaded or replaced here. Rows with a job, torrents and
// videos are refused without a message.
void App::ask_redownload(std::uint64_t id) {
    const model::Item* item = find_item(id);
    if (!item || item->job || item->torrent || item->video) return;
    // Holds the row's id and a finished text rather than a pointer, so the row may leave the list
    // while the question is open. An earlier question still waiting is replaced.
    redownload_question = Confirmation{
        .subject = id,
        .text = i18n::format_named(i18n::tr("Download \"{name}\" again from the start? A finished file is "
                                            "replaced when the new download completes."),
                                   {{"name", item->file_name}}),
        .title = i18n::tr("Redownload")};
}

// Indices 0 and 1 are refused, so the first two queues cannot be deleted by this way. With three
// queues, only index 2 gets a question.
void App::ask_delete_queue(std::uint64_t queue) {
    if (queue < 2 || queue >= queues.size()) return;
    // The subject here is the queue's index, where ask_redownload stores a row's id.
    delete_queue_question = Confirmation{
        .subject = queue,
        .text = i18n::format_named(i18n::tr("Delete the queue \"{queue}\"? Its downloads stay in the list."),
                                   {{"queue", queues[queue].name}}),
        .title = i18n::tr("Delete queue")};
}

// Carries out one command, logging it first so that the log names it even if the work fails.
// Commands on many rows use targets.ids, those on one row use current, and the rest ignore the
// targets.
void App::execute_command(const Command& command, const CommandTargets& targets) {
    log()->info("command {}", command_debug_text(command));
    // Null when no single row is meant or when its row has left the list, so each case that uses
    // it tests it first.
    const model::Item* current = targets.current ? find_item(*targets.current) : nullptr;
    using K = CommandKind;
    // There is no default label, which lets a compiler warn about a kind without a case. At run
    // time such a kind would do nothing.
    switch (command.kind) {
        case K::AddUrl: open_add_url(*this); break;
        case K::AddCategory:
            // An editor already open is kept with what it holds, and so is the flag saying whom it
            // serves. CategoryProps below replaces the editor instead.
            if (!category_editor) {
                category_editor = model::CategoryEditor{};
                category_editor_for_file_info = false;
            }
            break;
        case K::CategoryProps:
            category_editor = model::CategoryEditor::for_category(command.category, settings, downloads_folder);
            category_editor_for_file_info = false;
            break;
        // Windows that come with their own layers.
        case K::Options: options::open_options(*this); break;
        case K::HelpPage: help::open_guide(command.text.value_or(std::string())); break;
        case K::ReportProblem: help::start_problem_report(); break;
        case K::CheckUpdates: help::open_update_check(*this); break;
        case K::About: help_windows.about_open = true; break;
        case K::Batch: open_batch_window(std::nullopt); break;
        case K::RssFeeds: open_feeds_window(command.flag ? 1 : 0); break;
        case K::TellFriend:
            // The status is cleared only on opening, so repeating the command leaves an open
            // window's status in place.
            if (!help_windows.tell_friend_open) {
                help_windows.tell_friend_open = true;
                help_windows.tell_friend_status = {};
            }
            break;
        case K::Scheduler: open_scheduler({}); break;
        case K::EditQueue:
            open_scheduler({scheduler::SchedulerOpening::Way::Files, static_cast<std::size_t>(command.queue)});
            break;
        case K::ScheduleQueue:
            open_scheduler({scheduler::SchedulerOpening::Way::Schedule, static_cast<std::size_t>(command.queue)});
            break;
        case K::NewQueue: open_scheduler({scheduler::SchedulerOpening::Way::NewQueue, 0}); break;
        case K::VideoPage: media::open_video_dialog(*this); break;
        case K::ToggleColumn:
        case K::Arrange:
        case K::ClearFilters:
        case K::SelectAll:
        case K::ResetColumns: not_in_this_build(); break;
        case K::InterfaceSize:
            if (command.number) frame::set_interface_size(*ctx, static_cast<std::uint32_t>(*command.number));
            break;
        case K::DeleteCategory:
            // General and Torrents are turned away before any question is put.
            if (user_category(command.category)) delete_category_question = CategoryDeletion{command.category, false};
            break;
        case K::Properties:
            if (current) open_properties_window(*this, current->id);
            break;
        case K::VerifyChecksum:
            if (current) checksum::open_checksum_window(*this, current->id);
            break;
        case K::TorrentRecheck:
            if (current) torrent_action(current->id, torrent::Recheck{});
            break;
        case K::TorrentReannounce:
            if (current) torrent_action(current->id, torrent::Reannounce{});
            break;
        case K::TorrentInOrder:
        case K::TorrentEndsFirst:
            // Both kinds share one call, and the flag tells them apart: true for TorrentEndsFirst,
            // false for TorrentInOrder.
            if (current && current->torrent) toggle_piece_order(current->id, command.kind == K::TorrentEndsFirst);
            break;
        case K::TorrentSettings: open_torrent_settings(*this); break;
        case K::TorrentAddTrackers:
            if (current) open_add_trackers(*this, current->id);
            break;
        case K::TorrentFiles:
            if (current) open_torrent_files(current->id);
            break;
        case K::RefreshAddress:
            if (!current) break;
            if (auto page = model::page_address(*current)) launch::open_stored_address(*page);
            not_in_this_build();
            break;

        case K::Exit: quit(); break;
        case K::ShowMain: show_window(); break;
        case K::Stop: stop_targets(targets.ids); break;
        case K::Extract: extract_rows(targets.ids); break;
        case K::StopAll: {
            // The ids are gathered before anything is stopped, so the walk over items is over by
            // the time rows change.
            std::vector<std::uint64_t> running;
            for (const auto& item : items) {
                if (item.job) running.push_back(item.id);
            }
            stop_targets(running);
            break;
        }
        case K::Resume: resume_targets(targets.ids); break;
        case K::StartQueue:
            start_queue(static_cast<std::size_t>(command.queue));
            // Acts on the started queue now rather than at the next frame's progress_stage, which
            // runs the schedules too.
            run_schedules();
            break;
        case K::StopQueue: stop_queue(static_cast<std::size_t>(command.queue)); break;
        case K::LimiterSettings: open_speed_settings(*this); break;
        case K::LimiterOn:
        case K::LimiterOff:
            // Set before apply_speed_limits, which reads it to decide each row's limit.
            settings.speed_limit_on = command.kind == K::LimiterOn;
            apply_speed_limits();
            list_changed = true;
            break;

        case K::Export: pick_export_file(command.flag); break;
        case K::Import: pick_import_file(command.flag); break;
        case K::OpenTorrentFile:
            ctx->request_picker({.id = std::string(torrent_file_picker),
                                 .kind = PickerRequest::Kind::OpenFile,
                                 .title = i18n::tr("Open torrent file"),
                                 .start_folder = {},
                                 .proposed_name = {},
                                 .ef2 = false});
            break;
        case K::AddThemeFile: {
            // The picker starts in the folder of pywal's colour file when that file exists. A
            // missing file or a failed check leaves the start folder empty.
            const auto pywal = theme::pywal_colors();
            std::error_code ignored;
            const bool there = pywal && std::filesystem::exists(*pywal, ignored);
            ctx->request_picker({.id = std::string(theme_file_picker),
                                 .kind = PickerRequest::Kind::OpenFile,
                                 .title = i18n::tr("Add a theme file"),
                                 .start_folder = there ? pywal->parent_path() : std::filesystem::path{},
                                 .proposed_name = {},
                                 .ef2 = false});
            break;
        }
        case K::AddMagnet: offer_torrent({}); break;
        case K::LinkGrabber: grab_links({}, {}); break;
        case K::Shortcuts: shortcuts_open = true; break;
        case K::BatchClipboard: batch_clipboard_read = clipboard::ask(); break;
        case K::Find: open_find(*this); break;
        case K::FindNext: find_again(*this); break;

        case K::Remove:
        case K::RemoveWithFiles: remove_downloads(targets.ids, command.kind == K::RemoveWithFiles); break;
        case K::DeleteCompleted: delete_completed(); break;
        case K::Redownload:
            if (current) ask_redownload(current->id);
            break;
        case K::DeleteQueue: ask_delete_queue(command.queue); break;
        case K::Open:
            if (current) open_download(current->id);
            break;
        case K::OpenWith:
            if (current) launch::spawn_open_with(current->dest, current->moved_away);
            break;
        case K::OpenFolder:
            if (current) launch::spawn_show_in_folder(current->dest, current->moved_away);
            break;
        case K::TorrentCopyMagnet:
            if (current && current->torrent) copy_torrent_magnet(*current);
            break;
        case K::MoveRename:
            // Two or more rows move together; otherwise only the current row is moved. With rows 4
            // and 7 selected, the command on row 7 moves both, while on unselected row 9 it moves
            // 9 alone.
            if (targets.ids.size() >= 2) {
                move_many(targets.ids);
            } else if (current) {
                move_rename(current->id);
            }
            break;

        case K::AddToQueue: add_to_queue(targets.ids, command.queue); break;
        case K::RemoveFromQueue:
            // Takes the rows out of every queue, whichever one the command came from. The rows
            // themselves stay in the list.
            for (auto& queue : queues) {
                for (const std::uint64_t id : targets.ids) std::erase(queue.items, id);
            }
            list_changed = true;
            break;

        case K::ToggleDropTarget:
            // Settings are written along with the download list, so list_changed has to be set for
            // a changed setting to reach the disk.
            settings.drop_target = !settings.drop_target;
            list_changed = true;
            break;
        // Not part of settings, so no save is asked for here.
        case K::ToggleCategories: show_categories = !show_categories; break;
        case K::ToggleDarkMode:
            settings.dark_mode_support = !settings.dark_mode_support;
            list_changed = true;
            break;
        case K::ToggleAlwaysDark:
            settings.always_dark = !settings.always_dark;
            list_changed = true;
            break;
        // A command without a name goes back to "classic".
        case K::Theme:
            // The window applies the theme the setting names at its next frame.
            settings.theme = command.text.value_or("classic");
            list_changed = true;
            ctx->request_repaint();
            break;
        case K::OpenThemesFolder:
            // Nothing opens when there is no data folder. Otherwise the themes folder is made if
            // needed, so it can be opened before any theme was added.
            if (const auto data = ipc::data_dir()) open_folder(*data / "themes");
            break;
        case K::Browse:
            open_folder(model::category_folder(command.category, downloads_folder, settings.category_dirs));
            break;
        case K::DrawWith: {
            const auto backend = static_cast<model::Backend>(command.number.value_or(0));
            constexpr std::array<std::string_view, 4> names{"OpenGl", "Direct3D", "Vulkan", "Metal"};
            log()->info("draw with {} from the next start", names[static_cast<std::size_t>(backend) % names.size()]);
            // Kept for the next start; renderer_chosen is told at once when one is set.
            settings.renderer = backend;
            if (renderer_chosen) renderer_chosen(backend);
            list_changed = true;
            break;
        }
        case K::SmoothText:
            settings.smooth_text = command.flag;
            list_changed = true;
            break;
        case K::Language: {
            // A language that is not supported ends up like no language at all: both leave code
            // empty, which clears the setting and passes nullopt on.
            const auto code = command.text.and_then([](const std::string& asked) {
                return i18n::supported_ui_language(asked);
            });
            settings.language = code;
            // Set even when code is empty, so having been asked is kept apart from having chosen a
            // language.
            settings.language_asked = true;
            i18n::set_ui_language(code ? std::optional<std::string_view>(*code) : std::nullopt);
            // Has to follow set_ui_language, so that the icon's labels are made in the new
            // language.
            if (tray.icon) tray.icon->relabel();
            list_changed = true;
            ctx->request_repaint();
            break;
        }
        case K::DoubleClickOpen:
            settings.double_click_open = command.flag;
            list_changed = true;
            break;
        case K::ShowAll: view = model::View{}; break;
        case K::None: break;
    }
}

}  // namespace harvel::app

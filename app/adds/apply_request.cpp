#include <filesystem>

#include "app/adds/add_answer.h"
#include "app/mainlist/list_services.h"
#include "app/adds/drive_pages.h"
#include "app/core/app.h"
#include "i18n/control_characters.h"
#include "app/crash/crash_test.h"
#include "app/media/video/video_openings.h"
#include "engine/naming/destination.h"
#include "i18n/tr.h"
#include "ipc/answers/answer_reading.h"
#include "ipc/answers/answers.h"
#include "ipc/answers/answer_fields.h"
#include "ipc/connection.h"
#include "ipc/site_lists.h"
#include "logging/logger.h"
#include "ipc/answers/answer_fields.h"
#include "model/rows/add_request.h"
#include "model/rows/download_folders.h"
#include "model/rows/request_readings.h"
#include "torrent/intake/torrent_file_read.h"

namespace harvel::app {
namespace {

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::app"); }

std::string unquoted(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// The bytes of a .torrent file named by the text (empty when it can't be
// read or is larger than a torrent can be); none when the text is not a
// file's path (a magnet link, a web address).
std::optional<std::string> torrent_file_bytes(const std::string& source) {
    const std::filesystem::path path(unquoted(source));
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    auto bytes = torrent::read_torrent_file(path);
    return bytes ? std::move(*bytes) : std::string{};
}

// The refusal an add's answer holds; none for an id or a pending torrent.
std::optional<ipc::ErrorAnswer> refusal_in(std::string_view answer) { return ipc::read_error_answer(answer); }

// A browser's site command edits one of the site lists the settings keep:
// "hide here" and "show here" the sites the video panel stays off, "exclude"
// and "include" the sites whose downloads stay with the browser. False when
// the request carries none.
bool edit_site_lists(model::Settings& settings, const ipc::IpcRequest& request) {
    std::string& panel = settings.video_panel_sites;
    std::string& excluded = settings.excluded_sites;
    if (request.panel_hide_site) {
        panel = ipc::add_site(panel, *request.panel_hide_site);
    } else if (request.panel_show_site) {
        panel = ipc::remove_sites_matching(panel, *request.panel_show_site);
    } else if (request.exclude_site) {
        excluded = ipc::add_site(excluded, *request.exclude_site);
    } else if (request.include_site) {
        excluded = ipc::remove_site(excluded, *request.include_site);
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::optional<ipc::ErrorAnswer> App::apply_request(ipc::IpcRequest request) {
    if (request.exit) {
        quitting = true;
        return std::nullopt;
    }
    if (windowless) {
        if (request.start_queue) start_queue(0);
        if (!request.url) return std::nullopt;
        const std::string answer =
            request.from_remote ? add_remote_download(std::move(request)) : add_from_request(std::move(request));
        auto refusal = refusal_in(answer);
        if (refusal) {
            // The address itself stays out: it may hold a password or stray line breaks.
            log()->info("headless: refused: {}", refusal->error);
        } else {
            log()->info("headless: added: {}", answer);
        }
        return refusal;
    }
    if (request.startup) return std::nullopt;
    if (request.show) {
        const std::string_view show = *request.show;
        const auto colon = show.find(':');
        if (show.substr(0, colon) == "crash-test") {
            crash_test(colon == std::string_view::npos ? std::string_view() : show.substr(colon + 1));
            return std::nullopt;
        }
        show_window();
        apply_show(show);
        return std::nullopt;
    }
    if (auto page = drive_page_of_request(request)) {
        request.url = std::move(page);
        request.video_page.reset();
        request.video_title.reset();
    }
    if (request.video_direct && request.video_page) {
        request.url = std::exchange(request.video_page, std::nullopt);
        request.silent = true;
    }
    if (request.video_page) {
        bring_forward();
        std::string page = *request.video_page;
        media::open_video_page(*this, std::move(page), std::move(request));
        return std::nullopt;
    }
    if (edit_site_lists(settings, request)) {
        list_changed = true;
        return std::nullopt;
    }
    if (request.show_download) {
        show_window();
        mainlist::reveal_download(*this, *request.show_download);
        return std::nullopt;
    }
    if (request.links_part || !request.links.empty()) {
        if (request.links_part) {
            auto outcome = accept_links_part(pending_links, std::move(request), clock->now());
            if (const auto* waiting = std::get_if<link_parts::Waiting>(&outcome)) {
                logging::logger("harvel::linkparts")
                    ->debug("browser integration: {} of {} parts of a page's links", waiting->filled, waiting->count);
            }
            auto* complete = std::get_if<link_parts::Complete>(&outcome);
            if (!complete) return std::nullopt;
            request = std::move(complete->request);
            if (request.links.empty()) return std::nullopt;
        }
        bring_forward();
        grab_links(browser_entries(request.links, request), i18n::tr("Links from the browser"));
        return std::nullopt;
    }
    if (request.start_queue) start_queue(0);
    return refusal_in(add_from_request(std::move(request)));
}

void App::apply_queued(ipc::QueuedRequest queued) {
    ChangeMark change = mark_change(queued.request);
    add_asked_ = false;
    add_held_ = false;
    const auto refusal = apply_request(std::move(queued.request));
    const bool asked = std::exchange(add_asked_, false);
    const bool held = std::exchange(add_held_, false);
    if (!queued.reply) return;
    if (!refusal && held) {
        // A .torrent's path being read: told once it is a row, or why not.
        hold_torrent_reply(std::move(*queued.reply), false);
        return;
    }
    if (!refusal) {
        // A row made is told once the list that holds it is on the disk; one
        // the window asks about first is told so.
        close_change(change);
        answer_once_saved(std::move(*queued.reply), std::string(asked ? ipc::answer_asked : ipc::answer_ok),
                          std::move(change));
        return;
    }
    // The asker may have stopped waiting, which is no fault.
    (void)queued.reply->send(ipc::write_answer(*refusal).value_or(std::string(ipc::answer_denied)));
}

std::string App::add_for_automation_client(ipc::IpcRequest request) {
    if (request.start_queue) start_queue(0);
    if (!request.url) return ipc::write_answer(ipc::ActAnswer{}).value_or(std::string());
    return add_from_request(std::move(request));
}

// The add road both modes share, from the torrent test to the new row. The
// answer is what the window-less log shows.
std::string App::add_from_request(ipc::IpcRequest request) {
    if (request.name && i18n::has_control_character(*request.name)) {
        return add_error(engine::name_control_character_text, ipc::answer_code::unsupported);
    }
    if (request.dir && request.from_automation_client()) {
        const auto allowed = model::download_folders(downloads_folder, settings.category_dirs, settings.folder_history);
        auto folder = model::download_folder_for_caller(*request.dir, allowed);
        if (!folder) {
            log()->info("refused: {}", folder.error());
            return add_error(folder.error());
        }
        // The folder as its links led, so that a link changed later cannot
        // turn the download elsewhere.
        request.dir = folder->string();
    }
    // Without a window no one sees the "Download File Info" window.
    const bool ask_first = !windowless && settings.show_start_dialog;
    // Without a window no one can answer the question: a second row is added.
    const std::uint8_t duplicate_action =
        windowless && settings.duplicate_action == static_cast<std::uint8_t>(model::DuplicateAction::Ask)
            ? static_cast<std::uint8_t>(model::DuplicateAction::Numbered)
            : settings.duplicate_action;
    const std::uint8_t kept_action = std::exchange(settings.duplicate_action, duplicate_action);
    const model::AddContext context{items, queues, settings, downloads_folder, skip_duplicate_check, batch_index()};
    model::AddPlan plan = model::plan_add(request, context);
    settings.duplicate_action = kept_action;

    if (auto* torrent = std::get_if<model::ToTorrent>(&plan)) {
        // `-n`: added as without a window, no question asked.
        if (!windowless && !request.silent) {
            bring_forward();
            // The request goes with it: a .torrent address is fetched with
            // the page's own cookies and referrer.
            TorrentAdd offered{std::move(torrent->source), false, true, false, 0, std::nullopt, std::nullopt};
            offered.request = request;
            return add_torrent(std::move(offered));
        }
        TorrentAdd add{std::move(torrent->source), false, false, request.later, 0, std::nullopt, std::nullopt};
        add.request = request;
        // The window reads a path off its thread, its asker answered after.
        if (auto bytes = windowless ? torrent_file_bytes(add.source) : std::nullopt) {
            if (bytes->empty()) return add_error("the torrent file could not be read", ipc::answer_code::unsupported);
            add.source = std::move(*bytes);
            add.is_bytes = true;
        }
        add.queue = model::read_request_queue(request.queue, queues).value_or(0);
        add.category = model::read_request_category(request.category);
        if (request.dir) {
            const model::Category category = add.category.value_or(model::Category{model::CategoryKind::Torrents});
            add.folder = model::read_request_folder(request.dir, category, downloads_folder, settings.category_dirs);
        }
        return add_torrent(std::move(add));
    }
    if (auto* not_added = std::get_if<model::NotAdded>(&plan)) {
        if (*not_added == model::NotAdded::PathNotUtf8) {
            return add_error(ipc::answer_text::unsupported, ipc::answer_code::unsupported);
        }
        if (!request.start_queue) show_window();
        return add_error(model::request_address_refusal(request.url), ipc::answer_code::unsupported);
    }
    if (auto* duplicate = std::get_if<model::HandledAsDuplicate>(&plan)) {
        const std::uint64_t existing = duplicate->verdict.duplicate.value_or(0);
        if (duplicate->verdict.step == model::DuplicateVerdict::Step::Ask) {
            ask_duplicate(existing, std::make_unique<ipc::IpcRequest>(std::move(request)));
        } else {
            open_download(existing);
        }
        return add_answer(existing);
    }
    auto& row = std::get<model::NewRow>(plan);
    if (windowless && settings.duplicate_action != duplicate_action && row.duplicate_of && !row.replaces) {
        log()->info("headless: {} is in the list already: added again under a numbered name", row.address.text());
    }
    if (row.replaces) discard_download(row.replaces->row, row.replaces->with_files);
    const bool named = request.name.has_value();
    const std::string source = request.referer || request.cookies ? "from the browser" : "from the command line";
    if (ask_first && !request.later && !request.silent) {
        // Made before the question, so that the "ok" its asker hears holds
        // after any crash; the window then starts, moves or drops it.
        const std::uint64_t id = add_item(row.address, engine::free_destination(row.folder, row.file_name),
                                          row.category, {}, request.size, std::nullopt, request, source);
        if (!named) items.back().name_from_url = true;
        open_file_info(std::move(row.address), std::nullopt, std::move(request), id);
        return add_answer(id);
    }
    const bool hold = request.later || (!ask_first && settings.only_add_to_queue);
    auto dest = engine::free_destination(row.folder, row.file_name);
    const std::optional<std::uint64_t> size = request.size;
    const std::uint64_t id = add_item(std::move(row.address), std::move(dest), row.category, {}, size, std::nullopt,
                                      std::move(request), source);
    if (!named) items.back().name_from_url = true;
    if (hold) {
        queues.at(row.queue.value_or(0)).items.push_back(id);
    } else {
        start_download(id, !windowless);
    }
    return add_answer(id);
}

}  // namespace harvel::app

// The App's side of the link grabber: links into it, the look-ups it asks
// for started on the runtime, and its choice turned into rows.

#include <algorithm>
#include <chrono>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <unordered_set>

#include "app/core/app.h"
#include "app/dialogs/add_url_outcomes.h"
#include "engine/naming/destination.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "model/categories/category_folders.h"
#include "model/categories/category_tables.h"
#include "model/transfer/link_keys.h"
#include "torrent/intake/magnet_text.h"

namespace harvel::app {

namespace {

// The window thread's share of a frame that admits imported links.
constexpr auto import_frame_share = std::chrono::milliseconds(4);

std::unordered_set<std::string> list_keys(const App& app) {
    std::unordered_set<std::string> listed;
    listed.reserve(app.items.size());
    for (const model::Item& row : app.items) listed.insert(model::transfer::seen_key(row.url.text()));
    return listed;
}

Grabber& open_grabber(App& app) {
    if (!app.grabber) {
        app.grabber.emplace(GrabberSettings{app.settings.category_dirs, app.downloads_folder,
                                            app.settings.grabber_hide_pages, app.settings.extract_delete});
    }
    app.ctx->request_repaint();
    return *app.grabber;
}

// Links into the grabber's packages, each address once.
void admit(App& app, std::span<const GrabberEntry> links, std::string_view source,
           const std::unordered_set<std::string>& listed) {
    open_grabber(app).add_links(links, source, &listed);
}

// The links are in the grabber, whose window shows them; without a window
// they are only held, and the user is told so.
void tell_held(App& app, std::size_t count, std::string_view source) {
    logging::logger("harvel::app")->info("link grabber: {} links under \"{}\" held", count, source);
    if (app.windowless) app.push_notice(i18n::tr("Link grabber"), i18n::tr("This is not available in this build yet"));
}

}  // namespace

// Links are marked by the list's addresses: while a long list's rows still
// arrive they wait for the last one (an empty grabber opens at once).
void App::grab_links(std::span<const GrabberEntry> links, std::string_view source) {
    if (arrival_ && !links.empty()) {
        add_after_arrival([links = std::vector<GrabberEntry>(links.begin(), links.end()),
                           source = std::string(source)](App& app) { app.grab_links(links, source); });
        return;
    }
    admit(*this, links, source, links.empty() ? std::unordered_set<std::string>{} : list_keys(*this));
    tell_held(*this, links.size(), source);
}

void App::grab_page_links(std::span<const GrabberEntry> links, std::string_view source) {
    if (arrival_ && !links.empty()) {
        add_after_arrival([links = std::vector<GrabberEntry>(links.begin(), links.end()),
                           source = std::string(source)](App& app) { app.grab_page_links(links, source); });
        return;
    }
    grab_links(links, source);
    if (grabber && !links.empty()) grabber->page_raised = true;
}

void App::grab_imported(model::transfer::FoundLinks links, std::string_view source) {
    if (arrival_) {
        add_after_arrival([links = std::move(links), source = std::string(source)](App& app) mutable {
            app.grab_imported(std::move(links), source);
        });
        return;
    }
    grabber_imports.emplace_back(std::move(links), std::string(source), list_keys(*this));
    ctx->request_repaint();
}

void App::admit_imports() {
    if (grabber_imports.empty()) return;
    const auto until = std::chrono::steady_clock::now() + import_frame_share;
    do {
        GrabberImport& import = grabber_imports.front();
        if (import.admit(open_grabber(*this), grabber_import_slice)) {
            tell_held(*this, import.offered(), import.source());
            grabber_imports.pop_front();
        }
    } while (!grabber_imports.empty() && std::chrono::steady_clock::now() < until);
    // The next frame comes at once for the rest.
    if (!grabber_imports.empty()) ctx->request_repaint();
}

void App::grabber_lookups() {
    if (!grabber) return;
    // A page's links wait in the grabber for the list's last row.
    if (!arrival_) {
        for (const std::vector<GrabberEntry>& found : grabber->take_page_links()) {
            admit(*this, found, {}, list_keys(*this));
            if (!grabber) return;
        }
        // A pasted link the list holds already is marked so, unticked, and
        // never looked up, whether the check is on or off: it would read as
        // one more to download.
        if (grabber->awaits_list_marks()) grabber->mark_listed(list_keys(*this));
    }
    if (!settings.grabber_check || grabber->awaits_list_marks()) return;
    for (GrabberJob& job : grabber->page_read_jobs()) {
        auto options = download_options(job.address, std::nullopt, entry_request(job.link), false).first;
        // A web page's link reaches nothing on this computer or its network,
        // whatever its name resolves to when the connection is made.
        options.public_peers_only |= job.link.named_elsewhere();
        auto slot = ResultSlot<PageEntries>::make_empty();
        PageReadRequest read{job.address, std::move(options), job.link.user_agent, job.link.private_window};
        asio::co_spawn(runtime_, grabber_page_task(std::move(read), slot, window_wake()), asio::detached);
        grabber->start_page_read(job.index, std::move(slot));
    }
    for (GrabberJob& job : grabber->probe_jobs()) {
        auto [options, headers] = download_options(job.address, std::nullopt, entry_request(job.link), false);
        options.public_peers_only |= job.link.named_elsewhere();
        auto slot = ResultSlot<ProbeOutcome>::make_empty();
        engine::DownloadRequest asked{job.address, engine::Destination{engine::Destination::Folder{downloads_folder}},
                                      std::move(headers)};
        asio::co_spawn(runtime_, probe_task(std::move(asked), std::move(options), slot, window_wake()),
                       asio::detached);
        grabber->start_probe(job.index, std::move(slot));
    }
}

void App::close_grabber(GrabberEnd end) {
    if (!grabber) return;
    if (end == GrabberEnd::Cancel) {
        for (const GrabberImport& import : grabber_imports) {
            logging::logger("harvel::app")
                ->info("link grabber: cancelled with {} of the {} links of \"{}\" in it", import.offered(),
                       import.total(), import.source());
        }
        grabber_imports.clear();
    }
    std::vector<ChosenPackage> choice = end == GrabberEnd::Cancel ? std::vector<ChosenPackage>{} : grabber->choice();
    grabber.reset();
    if (choice.empty()) return;
    // The packages' numbers follow every row's.
    add_after_arrival([choice = std::move(choice), end](App& app) { app.add_grabber_choice(choice, end); });
}

void App::add_grabber_choice(const std::vector<ChosenPackage>& choice, GrabberEnd end) {
    std::uint64_t package_id = 0;
    for (const model::Item& row : items) {
        if (row.package) package_id = std::max(package_id, row.package->id);
    }
    std::vector<std::uint64_t> ids;
    std::vector<TorrentAdd> torrents;
    std::size_t taken = 0;
    for (const ChosenPackage& chosen : choice) {
        const model::grabber::GrabberPackage& package = chosen.package;
        const model::PackageTag tag{++package_id, package.name, package.extract, package.delete_after};
        if (!package.password.empty()) package_passwords[tag.id] = package.password;
        for (const ChosenLink& link : chosen.links) {
            if (auto magnet = torrent::magnet_from_text(link.link.address)) {
                TorrentAdd add;
                add.source = std::move(*magnet);
                add.later = end != GrabberEnd::Start;
                add.category = model::Category{model::CategoryKind::Torrents, 0};
                if (!package.folder.empty()) add.folder = std::filesystem::path(package.folder);
                add.package = tag;
                add.from_grabber = true;
                torrents.push_back(std::move(add));
                ++taken;
                continue;
            }
            auto address = engine::Url::parse(link.link.address);
            if (!address) continue;
            const model::Category category = model::category_for_file_name(link.name);
            const std::filesystem::path folder =
                package.folder.empty() ? model::category_folder(category, downloads_folder, settings.category_dirs)
                                       : std::filesystem::path(package.folder);
            const std::uint64_t id =
                add_item(std::move(*address), engine::free_destination(folder, link.name), category, {}, link.size,
                         std::nullopt, entry_request(link.link), i18n::tr("by Link grabber"));
            model::Item& row = items.back();
            row.package = tag;
            row.name_from_url = !link.size;
            row.public_peers_only = link.link.named_elsewhere();
            ids.push_back(id);
            ++taken;
        }
    }
    // A group's number is its first row's id.
    if (taken > 1 && ids.size() > 1) {
        group_items(ids);
        for (TorrentAdd& add : torrents) add.group = ids.front();
    }
    for (TorrentAdd& add : torrents) add_torrent(std::move(add));
    open_queue_pick(*this, ids, false);
    list_changed = true;
    // Its own rows only, within the queue's limit: the queue's older rows
    // stay as they were.
    if (end == GrabberEnd::Start) start_in_turn(ids);
}

}  // namespace harvel::app

// Torrents through a premium-link account: while premium links and their
// torrents are on and an account's service takes torrents, a torrent
// becomes a row that service downloads first, and Harvel then its files,
// instead of a torrent of the session. A magnet link goes there before
// any look-up, so the session never starts for it.

#include <algorithm>
#include <filesystem>

#include "app/core/app.h"
#include "app/dialogs/add_url_outcomes.h"
#include "app/selection/list_selection.h"
#include "app/moves/folder_rules.h"
#include "engine/naming/sanitize.h"
#include "engine/naming/unicode_text.h"
#include "engine/whatwg/form_urlencode.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/categories/category_folders.h"
#include "model/rows/torrent_links.h"
#include "model/settings/debrid_account.h"
#include "torrent/metainfo/metainfo.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

// Empty for a blank name (the sanitizer would make one up).
std::string safe_name(std::string_view name) {
    return engine::trim_white_space(name).empty() ? std::string() : engine::sanitize_file_name(name);
}

// The user's name, else the link's first "dn", each made safe; else "torrent".
std::string service_row_name(const engine::Url& address, const std::optional<std::string>& name) {
    // A given name that comes out empty falls through to the link's own instead of naming the row.
    if (name) {
        if (std::string safe = safe_name(*name); !safe.empty()) return safe;
    }
    for (const auto& [key, value] : engine::form_urldecode(address.query().value_or(""))) {
        if (key != "dn") continue;
        if (std::string safe = safe_name(value); !safe.empty()) return safe;
        // Just the first "dn" counts: when it is blank, a later one isn't tried and the name is
        // "torrent".
        break;
    }
    return "torrent";
}

// A missing path is no folder here: the error code takes the failure of is_directory instead of an
// exception, and folder_has_entries is then not asked.
bool is_folder_with_entries(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error) && folder_has_entries(path);
}

}  // namespace

std::optional<debrid::AccountMatch> App::torrent_service_account() const {
    if (!settings.debrid_on || !settings.debrid_torrents) return std::nullopt;
    return premium_links.registry.first_torrent_account();
}

// The common end of the two senders below. It returns no value, with nothing added to the list,
// when no account takes torrents, and the new row's id otherwise.
TorrentAdded App::add_torrent_through_service(engine::Url address, const fs::path& folder, model::Category category,
                                              bool start, std::optional<std::string> name) {
    const auto account = torrent_service_account();
    if (!account) return std::nullopt;
    // The name is read here and moved into the row's RemoteSpec further down, so this has to come
    // first.
    const fs::path dest = folder / service_row_name(address, name);
    // Looked at before the row is added and can start, so that a folder the download makes itself
    // isn't taken for one that was there.
    const bool preexisting = is_folder_with_entries(dest);
    const std::uint64_t id =
        add_item(std::move(address), dest, category, {}, std::nullopt, std::nullopt, {}, "from a magnet link");
    model::Item& row = items.back();
    row.preexisting_folder = preexisting;
    row.log_line(i18n::format_named(i18n::tr("Through {service}: the service downloads the torrent, then Harvel its "
                                             "files"),
                                    {{"service", std::string(model::service_display_name(account->kind))}}));
    // The folder is the parent the caller chose, not dest. While transfer is empty,
    // start_service_download logs "Started" for the row; once one is set, it logs "Resumed" and
    // hands that transfer on to be followed.
    row.remote = model::RemoteSpec{.account = account->id, .transfer = std::nullopt, .folder = folder,
                                   .renamed = std::move(name), .placed = {}};
    app::selection::select_only(selection, id);
    if (start) {
        start_download(id, true);
    } else {
        open_queue_pick(*this, {id}, settings.queue_panel_later);
    }
    list_changed = true;
    return id;
}

// Turns the torrent's metainfo into a magnet link and sends that, so the service road handles
// links alone. False from any step means that no row was added.
bool App::send_torrent_to_service(const AddTorrentOutcome& outcome) {
    if (!torrent_service_account()) return false;
    const auto magnet = torrent::magnet_from_torrent(outcome.torrent.metainfo);
    if (!magnet) return false;
    auto address = engine::Url::parse(*magnet);
    if (!address) return false;
    return add_torrent_through_service(std::move(*address), outcome.folder, outcome.category, outcome.start,
                                       outcome.new_name)
        .has_value();
}

TorrentAdded App::send_magnet_to_service(const TorrentAdd& add) {
    // Torrent bytes aren't taken here, only text that gives a magnet link. Each refusal comes
    // before a row is added, so the caller can still take the torrent another way.
    if (add.is_bytes || !torrent_service_account()) return std::nullopt;
    const auto magnet = model::magnet_from_text(add.source);
    if (!magnet) return std::nullopt;
    auto address = engine::Url::parse(*magnet);
    if (!address) return std::nullopt;
    const model::Category category = add.category.value_or(model::Category{model::CategoryKind::Torrents});
    const fs::path folder =
        add.folder.value_or(model::category_folder(category, downloads_folder, settings.category_dirs));
    const TorrentAdded added = add_torrent_through_service(std::move(*address), folder, category, !add.later,
                                                           std::nullopt);
    if (!added) return std::nullopt;
    // The row is found again by its id, since adding gives back no reference. Group and package
    // are set after start_download has been called, unless add.later left the row waiting.
    if (model::Item* row = find_item(*added)) {
        if (add.group) row->group = add.group;
        if (add.package) row->package = add.package;
    }
    if (add.offer) show_window();
    return added;
}

// Needs a row whose remote is set, as add_torrent_through_service leaves it.
void App::start_service_download(model::Item& item, bool want_window) {
    const model::RemoteSpec& remote = *item.remote;
    // The service's links are its own premium links: none is unlocked again.
    auto [options, headers] = download_options(item.url, std::nullopt, ipc::IpcRequest{}, true);
    if (item.own_limit) {
        options.speed_limit = item.own_limit;
    } else if (settings.speed_limit_on) {
        // The general limit is multiplied by 1024, so 500 gives 512000; a setting of 0 is raised
        // to 1 first and gives 1024, not 0. The row's own limit above wins over it and is used as
        // it stands.
        options.speed_limit = std::max<std::uint64_t>(settings.speed_limit_kb, 1) * 1024;
    }
    debrid::HandOffRequest request{.options = std::move(options),
                                   .link = item.url,
                                   .folder = remote.folder,
                                   .transfer = remote.transfer,
                                   .name = remote.renamed,
                                   .account = remote.account,
                                   .placed = remote.placed};
    // Followed from an earlier run even before its first byte arrived.
    std::string started = remote.transfer ? i18n::tr("Resumed") : i18n::tr("Started");
    run_started(item, debrid::RemoteTorrent::start(premium_links.registry, std::move(request), runtime_),
                std::move(started), std::nullopt, want_window);
}

}  // namespace harvel::app

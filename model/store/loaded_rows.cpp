// A sidecar counts only when it names the row's own address: a file saved
// over by another download keeps the row's stored progress.

#include "model/store/loaded_rows.h"

#include "engine/state/address_text.h"
#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "model/store/address_passwords.h"
#include "model/store/list_settings.h"

#include <limits>
#include <unordered_set>

namespace harvel::model::store {

namespace {

// Queues of old lists ran one download at a time by default.
constexpr std::uint32_t old_default_files_at_once = 1;

void take_address_login(Item& row, std::vector<AddressLogin>& logins) {
    const auto& user = row.url.user();
    const auto& password = row.url.password();
    if (!user || !password || password->empty()) return;
    row.own_login = RowLogin{*user, *password};
    logins.push_back({std::string(row.url.host()), *user, *password});
}

void take_sidecar_progress(Item& row) {
    auto state = engine::ResumeState::load(engine::state_path(row.dest));
    if (!state || state->url != engine::address_without_password(row.url.text())) return;
    row.downloaded = state->saved_bytes();
    row.size = state->size;
}

// An older build told a row fetching its .torrent only by its log's last
// line, in the language of the day: such a row keeps fetching, now as a
// field, and its line is never read again.
void take_old_fetch_line(Item& row) {
    if (row.torrent || row.torrent_fetch || row.status != Status::Stopped || row.log.empty()) return;
    const std::string& last = row.log.back().text;
    // Builds before wrote the line in English or in their Persian, which
    // named the file by its extension; the catalogues' own words follow.
    constexpr std::string_view earlier_persian = "در حال گرفتن فایل \u200e.torrent";
    // Every wording names a torrent: the catalogues are not looked up for
    // the other rows of a long list.
    if (last.find("torrent") == std::string::npos && last.find("تورنت") == std::string::npos) return;
    if (last == earlier_persian || i18n::in_any_language(last, "Fetching the .torrent file"))
        row.torrent_fetch = TorrentFetch{};
}

}  // namespace

std::vector<AddressLogin> adjust_arriving_rows(std::vector<Item>& rows) {
    std::vector<AddressLogin> logins;
    for (Item& row : rows) {
        if (row.referer) row.origin.edit().referer = row.referer;
        take_address_login(row, logins);
        // After the old files' logins are taken: a kept password is no
        // site login of the settings.
        restore_address_password(row);
        if (row.status == Status::Complete) continue;
        if (row.status == Status::Downloading) row.status = Status::Stopped;
        take_old_fetch_line(row);
        if (row.video) continue;
        engine::migrate_legacy_sidecar(row.dest);
        take_sidecar_progress(row);
    }
    return logins;
}

void add_address_logins(Settings& settings, const std::vector<AddressLogin>& logins) {
    for (const AddressLogin& login : logins) add_site_login(settings, login.host, login.user, login.password);
}

void adjust_loaded_rows(std::vector<Item>& rows, Settings& settings) {
    add_address_logins(settings, adjust_arriving_rows(rows));
}

void give_taken_ids_fresh_ones(std::vector<Item>& rows, std::uint64_t& next_id) {
    if (next_id == 0) next_id = 1;
    for (const Item& row : rows) {
        if (row.id >= next_id && row.id != std::numeric_limits<std::uint64_t>::max()) next_id = row.id + 1;
    }
    std::unordered_set<std::uint64_t> taken;
    taken.reserve(rows.size());
    for (Item& row : rows) {
        if (taken.insert(row.id).second) continue;
        const std::uint64_t fresh = next_id++;
        logging::logger("harvel::model")
            ->warn("the list names id {} twice: the later row ({}) gets the id {}", row.id, row.file_name, fresh);
        row.id = fresh;
        taken.insert(fresh);
    }
}

void migrate_old_queues(std::vector<Queue>& queues) {
    for (Queue& queue : queues) {
        if (queue.files_at_once == old_default_files_at_once) queue.files_at_once = default_files_at_once;
    }
}

}  // namespace harvel::model::store

/*
 * Applies finished edits to the rows, taken from maps that the windows fill and these functions
 * empty. A row deleted while its result waited is skipped. For a properties change the order
 * matters: login and referer first, then route and address, which also rewrite the resume sidecar
 * found through the row's destination, and last the move to another folder.
 */
#include "app/dialogs/property_outcomes.h"

#include "app/core/app.h"
#include "engine/naming/destination.h"
#include "engine/state/resume_state.h"
#include "engine/state/sidecar_paths.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/store/address_passwords.h"

namespace harvel::app {
namespace {

// A sidecar that does not load is left alone, and a failing save is not
// reported: the next run writes the sidecar again.
template <class Edit>
void edit_sidecar(const model::Item& row, Edit&& edit) {
    const auto sidecar = engine::state_path(row.dest);
    auto state = engine::ResumeState::load(sidecar);
    if (!state) return;
    edit(*state);
    (void)state->save(sidecar);
}

void apply_changes(App& app, model::Item& row, const PropertyChanges& changes) {
    row.description = changes.description;
    if (changes.login) {
        row.own_login = model::RowLogin{changes.login->user, changes.login->password};
    } else {
        // The change set carries no login when its box was empty, so this is how a row's own login
        // is removed.
        row.own_login.reset();
    }
    row.set_referer(changes.referer);

    if (changes.route != RouteChoice::unchanged) {
        row.direct = changes.route == RouteChoice::direct;
        // The sidecar's final address goes back to its starting one, so the one reached over the
        // former route is not kept.
        edit_sidecar(row, [](engine::ResumeState& state) { state.final_url = state.url; });
        row.log_line(row.direct ? i18n::tr("Set to download directly, not through the debrid account")
                                : i18n::tr("Set to download through the debrid account"));
    }
    if (changes.address) {
        if (auto address = engine::Url::parse(*changes.address)) {
            // Both addresses are replaced together; with the old final address left in, the
            // sidecar would still point at the former download.
            edit_sidecar(row, [&](engine::ResumeState& state) { state.url = state.final_url = address->text(); });
            row.origin.edit().final_url.reset();
            // Read before the address is moved into the row below; the log line carries the host
            // alone, or "?" when there is none.
            const std::string host = address->host().empty() ? std::string("?") : address->host();
            row.log_line(i18n::format_named(i18n::tr("Address changed to {host}"), {{"host", i18n::isolate_ltr(host)}}));
            row.url = std::move(*address);
            // The failure belonged to the old address; a status other than Error is kept as it is.
            row.error.reset();
            if (row.status == model::Status::Error) row.status = model::Status::Stopped;
        }
    }
    model::store::keep_own_login(row);
    if (changes.folder && *changes.folder != row.dest.parent_path()) {
        const std::uint64_t id = row.id;
        app.move_download(id, engine::free_destination(*changes.folder, row.file_name));
    }
}

}  // namespace

void apply_property_results(App& app) {
    for (const auto& [id, changes] : app.property_results->take_all()) {
        model::Item* row = app.find_item(id);
        if (!row) continue;
        apply_changes(app, *row, changes);
        if (changes.show_torrent_files) app.torrent_files_asked.push_back(id);
        app.list_changed = true;
    }
}

void apply_checksum_results(App& app) {
    for (const auto& [id, checksum] : app.checksum_results->take_all()) {
        model::Item* row = app.find_item(id);
        if (!row) continue;
        row->log_line(i18n::format_named(i18n::tr("Expected checksum set ({algorithm})"),
                                         {{"algorithm", std::string(engine::label(checksum.algo))}}));
        row->checksum = checksum;
        app.list_changed = true;
    }
}

}  // namespace harvel::app

/*
 * Builds the editable copy of a row that a properties window works on, keeps its shown address in
 * step with a video's fetch, and turns the copy into a change set. Nothing here writes to the row:
 * edits leave through changes_of. The type name starts from the extension and is replaced once a
 * job's look-up, shared through a result slot, has answered and take_type_names collects it.
 */
#include "app/dialogs/properties_state.h"

#include <algorithm>

#include "app/core/app.h"
#include "app/launch/spawn.h"
#include "engine/http/retry_rules.h"
#include "i18n/format_named.h"
#include "i18n/text_pieces.h"
#include "i18n/tr.h"
#include "platform/desktop/system_file_icon.h"

namespace harvel::app {
namespace {

bool running(const model::Item& row) { return row.job.has_value(); }

// Changes ASCII letters alone, so the other bytes of a UTF-8 extension pass through unbroken.
std::string ascii_upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

std::string type_name_of(const std::string& file_name) {
    // GIO names a type it cannot tell "unknown": no name for the user.
    if (auto name = platform::file_type_name(file_name); name && !name->empty() && *name != "unknown") return *name;
    return extension_type_name(file_name);
}

std::string extension_type_name(const std::string& file_name) {
    const auto dot = file_name.rfind('.');
    // The last dot decides: "a.tar.gz" gives "GZ File", while "notes" and "notes." have nothing
    // after a dot and give "File".
    if (dot == std::string::npos || dot + 1 == file_name.size()) return i18n::tr("File");
    return i18n::format_named(i18n::tr("{ext} File"), {{"ext", ascii_upper(file_name.substr(dot + 1))}});
}

PropertiesState properties_state_of(const model::Item& row) {
    PropertiesState state;
    state.id = row.id;
    // Shown without its password, which the login boxes hold.
    state.address = row.url.without_password().text();
    if (row.video && row.file_url) {
        state.address = row.file_url->without_password().text();
        state.shows_other_address = state.address != row.url.without_password().text();
    }
    state.description = row.description;
    state.referer = row.referer.value_or("");
    if (row.own_login) {
        state.login = row.own_login->user;
        state.password = row.own_login->password;
    }
    state.direct = row.direct;
    state.type_name = extension_type_name(row.file_name);
    return state;
}

void follow_video_address(PropertiesState& state, const model::Item& row) {
    const RowRun* run = row_run(row);
    const bool live = row.video && run && run->live;
    // With no other address in the box and no live run there is nothing to follow, and returning
    // here keeps what the user is typing.
    if (!state.shows_other_address && !live) return;
    // A live address wins over the stored file address, which wins over the row's own; a row that
    // is no video falls back to its own.
    const engine::Url& chosen = !row.video ? row.url : live ? run->live->url : row.file_url.value_or(row.url);
    const std::string text = chosen.without_password().text();
    const bool other = text != row.url.without_password().text();
    // A box that showed another address shows the row's own again.
    if (other || state.shows_other_address) state.address = text;
    state.shows_other_address = other;
}

bool address_editable(const model::Item& row, const PropertiesState& state) {
    return row.status != model::Status::Complete && !running(row) && !state.shows_other_address && !row.torrent;
}

std::string move_hint(const model::Item& row) {
    return running(row) ? i18n::tr("Pause the download first")
                        : i18n::tr("Only a finished download, or one not started yet, can be moved");
}

bool address_acceptable(const model::Item& row, const PropertiesState& state) {
    // A read-only box must not block OK; changes_of leaves its address out by the same test.
    if (!address_editable(row, state)) return true;
    const auto parsed = engine::Url::parse(i18n::trim_blanks(state.address));
    return parsed && engine::is_supported_url(*parsed);
}

PropertyChanges changes_of(const model::Item& row, const PropertiesState& state) {
    PropertyChanges changes;
    changes.description = state.description;
    changes.referer = std::string(i18n::trim_blanks(state.referer));
    if (!state.login.empty()) changes.login = Login{state.login, state.password};
    // Set only when the tick differs from the row, because applying a route also rewrites the
    // sidecar's final address.
    if (state.direct != row.direct) changes.route = state.direct ? RouteChoice::direct : RouteChoice::premium_account;
    if (address_editable(row, state)) {
        // Compared without the password, as the box was filled, so an untouched address is no
        // change and a password inside the row's own address survives.
        if (auto parsed = engine::Url::parse(i18n::trim_blanks(state.address));
            parsed && engine::is_supported_url(*parsed) && parsed->text() != row.url.without_password().text()) {
            changes.address = parsed->text();
        }
    }
    changes.folder = state.move_folder;
    return changes;
}

void open_properties_window(App& app, std::uint64_t id) {
    const auto open = std::find_if(app.properties_dialogs.begin(), app.properties_dialogs.end(),
                                   [id](const PropertiesState& state) { return state.id == id; });
    if (open != app.properties_dialogs.end()) {
        app.properties_to_front.push_back(id);
        return;
    }
    const model::Item* row = app.find_item(id);
    if (!row) return;
    PropertiesState state = properties_state_of(*row);
    state.type_lookup = ResultSlot<std::string>::make_empty();
    // The job holds its own copies of the slot pointer, the file name and the waker, so it can
    // finish after the window has closed or the row has gone.
    launch::spawn_named("type name", [slot = state.type_lookup, name = row->file_name, wake = app.window_wake()] {
        slot->fill_and_wake(type_name_of(name), wake);
    });
    app.properties_dialogs.push_back(std::move(state));
}

void take_type_names(App& app) {
    for (PropertiesState& state : app.properties_dialogs) {
        if (!state.type_lookup) continue;
        // Until the slot has an answer the extension's name stays; dropping the slot afterwards
        // ends the polling for this window.
        if (auto name = state.type_lookup->take()) {
            state.type_name = std::move(*name);
            state.type_lookup.reset();
        }
    }
}

}  // namespace harvel::app

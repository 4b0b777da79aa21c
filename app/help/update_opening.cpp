// Opening the update window and the App's own check at start.

#include "app/help/update_opening.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/core/app.h"
#include "app/crash/install_kind.h"
#include "app/headless/build_info.h"
#include "app/made/process_values.h"
#include "logging/logger.h"
#include "model/network/shared_network.h"
#include "tools/signed_lists.h"

namespace harvel::app::help {

// Opens the update window by two routes, a user's request and a per-frame stage that runs the
// program's own check. Both start the check through the same function and get a slot that is
// polled later: the window keeps its slot in `pending`, the stage keeps its own in `StartCheck`.
// The open window in `app.help_windows.updates` is the state they share, and neither route
// replaces one that is there.
std::shared_ptr<ResultSlot<UpdateCheckAnswer>> start_check(App& app) {
    logging::logger("harvel::help")->info("checking for updates");
    return start_update_check(app.runtime(), app.window_wake());
}

bool checks_own_updates() { return !tools::missing_key(tools::ListKey::Release); }

void open_update_check(App& app) {
    if (app.help_windows.updates) return;
    if (!checks_own_updates()) {
        // The comparison is on the label's text, so it has to match what install_label returns
        // letter for letter.
        const bool from_source = install_label(install_kind()) == "Built from source";
        app.help_windows.updates = UpdateWindow{
            .check = UpdatedByPackageManager{.from_source = from_source}, .pending = nullptr};
        return;
    }
    app.help_windows.updates = UpdateWindow{.check = Checking{}, .pending = start_check(app)};
}

void open_update_window_with(App& app, AvailableUpdate release) {
    if (app.help_windows.updates) return;
    app.help_windows.updates = UpdateWindow{.check = std::move(release), .pending = nullptr};
}

update::UpdateJob start_update(App& app, const AvailableUpdate& release, std::string asset) {
    update::UpdateRequest request{.kind = install_kind(),
                                  .assets = release.assets,
                                  .asset = std::move(asset),
                                  .options = model::net_config_snapshot(),
                                  .updates = update::updates_folder(),
                                  .program = std::nullopt};
    return update::UpdateJob::start(app.runtime(), app.window_wake(), std::move(request));
}

std::optional<AvailableUpdate> read_update_offer(std::string_view json) {
    // With exceptions turned off, malformed JSON gives a discarded value, which is no object and
    // so ends in nullopt.
    const auto offer = nlohmann::json::parse(json, nullptr, false);
    if (!offer.is_object()) return std::nullopt;
    // A field that is missing or not a string reads as empty; only an empty version rejects the
    // offer.
    const auto text = [&offer](const char* key) {
        const auto found = offer.find(key);
        return found != offer.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    AvailableUpdate release{.version = text("version"), .date = text("date"), .notes = text("notes"),
                            .page = text("page"), .assets = {}};
    if (release.version.empty()) return std::nullopt;
    if (const auto assets = offer.find("assets"); assets != offer.end() && assets->is_array()) {
        for (const auto& asset : *assets) {
            // The object test must come first, because value() throws on anything else. A missing
            // key yields null, which is no string, so that asset alone is skipped.
            if (!asset.is_object() || !asset.value("name", nlohmann::json()).is_string() ||
                !asset.value("url", nlohmann::json()).is_string())
                continue;
            release.assets.push_back({asset["name"].get<std::string>(), asset["url"].get<std::string>()});
        }
    }
    return release;
}

std::optional<AvailableUpdate> test_update_offer() {
    const char* given = std::getenv("QRV_TEST_UPDATE_OFFER");
    if (given == nullptr || !tools::test_release_address()) return std::nullopt;
    return read_update_offer(given);
}

void update_check_stage(App& app, StartCheck& check) {
    const std::int64_t now = app.clock->local_now_secs();
    // Runs on the first frame only: it fixes the start time the due rule works from. A test offer
    // opened here also keeps a later answer from opening a second window.
    if (!check.started_known) {
        check.times.started = now;
        check.started_known = true;
        if (auto offer = test_update_offer()) open_update_window_with(app, std::move(*offer));
    }
    check.times.last_checked = app.settings.update_checked;
    check.times.running = check.slot != nullptr;
    // The off-screen test run checks only when a test names a feed.
    const bool may_check = checks_own_updates() && (!offscreen() || std::getenv("QRV_UPDATE_FEED") != nullptr);
    if (may_check && update_check_due(check.times, app.settings.update_check, now)) {
        // The check is recorded when it starts, not when it answers, so a failed one counts as
        // done too.
        check.times.checked_this_run = true;
        app.settings.update_checked = now;
        app.list_changed = true;
        check.slot = start_check(app);
    }
    if (!check.slot) return;
    auto answer = check.slot->take();
    // Nothing there yet: the slot stays and the next frame asks again.
    if (!answer) return;
    // Letting the slot go is what makes `running` false on the next frame.
    check.slot.reset();
    // Only a newer release is worth a window; every other answer is dropped.
    if (answer->has_value() && answer->value().version != program_version && !app.help_windows.updates) {
        logging::logger("harvel::help")->info("update available: {}", answer->value().version);
        open_update_window_with(app, std::move(answer->value()));
    }
}

}  // namespace harvel::app::help

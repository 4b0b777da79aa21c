#pragma once
// Where the update window opens: Help → Check for updates starts a check
// and opens the window in "Checking"; the App's own check at start opens
// it only for a newer release (also the tests' way in with an answer). At
// most one window and one check of the window at a time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/help/update_window_state.h"

namespace harvel::app {
class App;
}

namespace harvel::app::help {

// A check on the App's runtime; "checking for updates" in the log.
std::shared_ptr<ResultSlot<UpdateCheckAnswer>> start_check(App& app);

// Whether this build checks its own updates: only with the makers' release
// key (a test key counts for test releases).
bool checks_own_updates();

// Help → Check for updates: nothing while the window is open; a build
// that checks nothing says at once that its package manager updates it.
void open_update_check(App& app);
// The window with a release shown, when none is open.
void open_update_window_with(App& app, AvailableUpdate release);

// The update of the shown release with its file `asset`, on the App's
// runtime with the current network settings.
update::UpdateJob start_update(App& app, const AvailableUpdate& release, std::string asset);

// A test's release (QRV_TEST_UPDATE_OFFER, a JSON offer with its assets),
// which counts only while QRV_TEST_RELEASES names this computer.
std::optional<AvailableUpdate> test_update_offer();
std::optional<AvailableUpdate> read_update_offer(std::string_view json);

// The update-check stage of each windowed frame: the App's own check when
// due (storing `update_checked`), and its answer once there.
void update_check_stage(App& app, StartCheck& check);

}  // namespace harvel::app::help

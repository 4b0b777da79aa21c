/*
 * Tells the controller in two calls, first which of the listed torrents share on, then which are
 * done.
 */
#include "app/torrents/sharing_state.h"

#include "app/core/app.h"
#include "app/torrents/torrent_control.h"

namespace harvel::app {

void hand_sharing_state(App& app, TorrentControl& control) {
    control.apply_keep_sharing(app.listed_keys(), app.sharing_keys(), true);
    control.apply_keep_sharing(app.listed_keys(), app.torrents_done_sharing(), false);
}

}  // namespace harvel::app

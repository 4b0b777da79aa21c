#pragma once
// The finished torrents' sharing handed to the controller as a whole: those
// below every goal kept active, those that reached one let go. At the
// program's start and whenever the goals change while sharing stays on.

namespace harvel::app {

class App;
class TorrentControl;

void hand_sharing_state(App& app, TorrentControl& control);

}  // namespace harvel::app

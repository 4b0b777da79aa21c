#pragma once
// The rows a run that ended (a crash, a kill) left fetching a .torrent from
// its address: their `torrent_fetch` field says so. Each fetches it again and
// becomes the torrent's row as it would have; one whose address answers
// nothing useful ends in Error saying why.

namespace harvel::app {

class App;

void fetch_torrents_again(App& app);

}  // namespace harvel::app

#pragma once
// The App's side of "Add torrent": the window opened with a link (or the
// clipboard's) and the request it came with, further links waiting in
// turn, its look-ups started on the runtime with the session's handles,
// and its choice added as a row.

#include <optional>
#include <string>

#include "app/dialogs/add_torrent_state.h"
#include "ipc/request.h"

namespace harvel::app {

class App;

// Opens the window, or (while it is open) queues a link that differs from
// its entry and does not wait already. `asked_row`: the stopped row that
// holds the link until the window closes over it.
void open_add_torrent(App& app, std::optional<std::string> link, std::optional<ipc::IpcRequest> request,
                      std::optional<std::uint64_t> asked_row = std::nullopt);
// What starts the window's look-ups.
LookupSpawn add_torrent_spawn(App& app);
// The frame's first look at the window: the clipboard's answer and the
// look-up's answer taken.
void take_add_torrent_answers(App& app);
// The window closed: the look-up stopped, the state and its asked row
// dropped (with its kept .torrent, unless `keeps_file`).
void close_add_torrent(App& app, bool keeps_file = false);
// After the folder check: the torrent's files looked for in the folder on
// the blocking pool, and when some are there the question asked. The
// confirmation (0 now, 1 later) once none is there or the user said Yes;
// 2 while looking or asking, and after a No (back to the window).
std::uint8_t check_existing_files(App& app, AddTorrentDialog& dialog);
// The choice added as a row, the window closed.
void apply_add_torrent_choice(App& app, AddTorrentOutcome outcome);
// A frame without the window: the next waiting link opens it.
void open_next_waiting_torrent(App& app);

}  // namespace harvel::app

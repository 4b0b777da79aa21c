#pragma once
// What the App does around the "Download File Info" window: the next
// waiting address gets its window (the server asked in the background),
// a download starts early with `start_immediately` once the server has
// answered and the folder exists, and the window's answer adds, starts,
// files, moves or drops the download. Downloads moved or dropped after
// an early start lose their leftovers once their transfer has ended.
// No window here.

#include <cstdint>

namespace harvel::app {

class App;

// The window's answers.
enum class FileInfoAnswer : std::uint8_t { start = 0, later = 1, open = 2, cancel = 4 };

// Before the window is drawn: the open window's state (none when no
// address waits), its probe's answer taken, the early start made, the
// count waiting written.
struct FileInfoDialog;
FileInfoDialog* file_info_frame(App& app);

void apply_file_info_answer(App& app, FileInfoAnswer answer);

// Asks the server again for the dialog's address, through the account that
// takes it unless the dialog goes direct (a new address, the service line
// ticked or unticked, an account taking the address or leaving it).
void restart_file_info_probe(App& app, FileInfoDialog& dialog);

// The early-started downloads moved or dropped, once they stopped.
void restart_stopped_downloads(App& app);
// The windows still waiting to open closed unasked, with the rows made for
// their adds.
void drop_waiting_file_infos(App& app);

}  // namespace harvel::app

#pragma once
// What the App does with the answers of the dialogs that bring one address
// in by hand: Add URL (the history, then the torrent road or the duplicate
// rule and the file information window), the duplicate question and its
// queue, the "Download later" queue choice, the question whether to cancel
// the downloads still waiting, and Redownload. No window here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/add_url_state.h"
#include "app/dialogs/dialog_outcomes.h"
#include "app/dialogs/queue_pick.h"

namespace harvel::app {

// Ctrl+N: a fresh dialog (replacing an open one), asking the clipboard.
void open_add_url(App& app);
void close_add_url(App& app);
// OK with a readable address: remembered (never with its password) and
// sent its way.
void accept_address(App& app, AcceptedAddress accepted);

// When no question is shown, the first waiting one whose download is still
// in the list; those whose download left are added as new meanwhile.
void next_duplicate_question(App& app);
// 1 numbered copy, 2 overwrite, 3 open the existing download; none: the
// question was closed and the offer dropped.
void apply_duplicate_choice(App& app, std::optional<std::uint64_t> choice);

// A download-later request: an empty list does nothing; asked while no
// choice is open, the dialog opens, else the downloads go to the first queue.
void open_queue_pick(App& app, std::vector<std::uint64_t> ids, bool ask);
// None: closed, nothing filed.
void apply_queue_pick(App& app, std::optional<QueueChoice> choice);

// "There is 1 more download waiting. Cancel it too?" and its plural.
std::string cancel_waiting_text(std::size_t waiting);

// Yes on the "Redownload" question: the download starts again from zero.
void apply_redownload_answer(App& app, DialogAnswer answer);

}  // namespace harvel::app

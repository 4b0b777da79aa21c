#pragma once
// The two link-probe tasks: the list's check of a pending link, which keeps
// the answer's facts and closes its connection, and the media dialogs',
// which keeps the open answer so the download can go on from it. Each
// writes its slot once and asks for a frame.

#include <asio/awaitable.hpp>
#include <expected>
#include <memory>
#include <string>

#include "app/tasks/result_slot.h"
#include "app/wake/wake.h"
#include "engine/download.h"
#include "engine/request/prefetched_answer.h"
#include "engine/tasks/link_probe.h"

namespace harvel::app {

using ProbeOutcome = std::expected<engine::LinkSummary, engine::ProbeFailure>;
// The list's outcome maps a failure through engine::compact_probe_outcome:
// refused (401, 403), gone with its status (404, 410), busy (429, 503, a
// busy server) or the error's text.
// The dialogs' outcome: the whole answer, or the failure's user text.
using DialogProbeOutcome = std::expected<std::shared_ptr<engine::LinkAnswer>, std::string>;

asio::awaitable<void> probe_task(engine::DownloadRequest request, engine::DownloadOptions options,
                                 std::shared_ptr<ResultSlot<ProbeOutcome>> slot, WakeFunction wake);
asio::awaitable<void> dialog_probe_task(engine::DownloadRequest request, engine::DownloadOptions options,
                                        std::shared_ptr<ResultSlot<DialogProbeOutcome>> slot,
                                        WakeFunction wake);

}  // namespace harvel::app

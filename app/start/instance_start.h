#pragma once
// What both starts of the running instance do once this process holds the
// instance lock (and has cleaned up after an update), in this order: the
// log, the default-browser detection, the request channel (the start-up request
// queued first, so it is the first request the App sees), the wake handle
// (left empty: whatever runs the frames fills it), the automation endpoint,
// the async runtime and the list file.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "app/wake/wake.h"
#include "engine/async/runtime.h"
#include "ipc/request.h"
#include "ipc/request_channel.h"
#include "model/store/store.h"

namespace harvel::app {

struct InstanceStart {
    ipc::RequestSender requests;    // a second sending side, for requests raised in the process
    ipc::RequestReceiver receiver;  // the App's
    std::shared_ptr<WakeHandle> wake_handle;
    WakeFunction wake;
    // Shared: a row's video job keeps the runtime its streams run on.
    std::shared_ptr<engine::Runtime> runtime;
    model::store::LoadedList list;
    // Why the automation channel did not open. A start without it is
    // unreachable, by a second start or by a service manager, while it
    // holds the lock: it ends with this text (the window shows it first).
    std::optional<std::string> channel_failure;
};

// `mode` ends the start's log line ("starting{mode}"). A runtime that
// cannot be built ends the process as an internal error.
// `first_rows`: of a longer list, the rows read before the start returns
// (the others arrive later, see model/store/rows_to_come.h).
InstanceStart start_instance(const std::filesystem::path& data_folder, std::string_view mode,
                             std::optional<ipc::IpcRequest> start_up,
                             std::size_t first_rows = model::store::every_row);

}  // namespace harvel::app

#include "app/start/instance_start.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/headless/build_info.h"
#include "cli/default_browser.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/data_files.h"
#include "ipc/automation_channel.h"
#include "logging/init_logging.h"
#include "logging/logger.h"

namespace harvel::app {

InstanceStart start_instance(const std::filesystem::path& data_folder, std::string_view mode,
                             std::optional<ipc::IpcRequest> start_up, std::size_t first_rows) {
    logging::init_logging(data_folder, "qrv");
    cli::start_default_browser_detection();
    logging::logger("harvel::app")->info("Harvel {} ({}) starting{}", program_version,
                                         build_commit(), mode);
    // A list, backup or record left readable by others (an older copy, a
    // copy made by hand) holds every address: only this user reads them.
    if (const auto tightened = ipc::tighten_private_folder(data_folder); !tightened.empty()) {
        logging::logger("harvel::app")
            ->info("data folder: {} files and folders made private, {} the first", tightened.size(),
                   tightened.front().string());
    }

    auto [requests, receiver] = ipc::make_request_channel();
    if (start_up) requests.send({.request = std::move(*start_up), .reply = std::nullopt});
    auto wake_handle = WakeHandle::make_empty();
    const WakeFunction wake(wake_handle);
    std::optional<std::string> channel_failure;
    if (auto opened = ipc::start_automation_channel(requests, wake.as_callable()); !opened) {
        channel_failure =
            i18n::format_named(i18n::tr("The command channel could not open: {error}"), {{"error", opened.error().text}});
        logging::logger("harvel::app")->error("{}", *channel_failure);
    }
    // The runtime's workers only resume tasks between waits (transfers run
    // on their own threads, file work on the blocking pool): two, fixed for
    // the process's life, serve any number of downloads.
    auto runtime = engine::Runtime::start(2);
    if (!runtime) {
        std::fputs(("harvel: no async runtime: " + runtime.error() + "\n").c_str(), stderr);
        std::abort();
    }
    return InstanceStart{.requests = requests,
                         .receiver = std::move(receiver),
                         .wake_handle = std::move(wake_handle),
                         .wake = wake,
                         .runtime = std::move(*runtime),
                         .list = model::store::load(first_rows),
                         .channel_failure = std::move(channel_failure)};
}

}  // namespace harvel::app

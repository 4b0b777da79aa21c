#include "ui/host/renderer/relaunch.h"

#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "crash/monitor_link.h"
#include "ipc/data_dir.h"
#include "logging/init_logging.h"
#include "logging/logger.h"
#include "platform/processes/processes.h"
#include "platform/programs/child_program.h"
#include "platform/programs/run_to_end.h"
#include "ui/host/renderer/attempt_setup.h"

namespace harvel::ui::host {
namespace {

constexpr int relaunched_exit_code = 1;
// The copy must not wait on a slow disk: what is not written by then is lost.
constexpr std::chrono::milliseconds log_flush_limit{500};

// Set by the window thread while the first frame's watch may relaunch.
struct SaveBefore {
    std::mutex mutex;
    std::function<void()> save;
};

SaveBefore& save_before() {
    static auto* held = new SaveBefore;  // relaunch may run while the process exits
    return *held;
}

}  // namespace

void set_save_before_relaunch(std::function<void()> save) {
    std::lock_guard guard(save_before().mutex);
    save_before().save = std::move(save);
}

void relaunch(std::string_view message) {
    const auto log = logging::logger("harvel::renderer::gpu");
    log->warn("{}: saving the list, then starting Harvel again", message);
    std::function<void()> save;
    {
        std::lock_guard guard(save_before().mutex);
        save = save_before().save;
    }
    if (save) save();
    const std::vector<std::string> environment = relaunch_environment(
        platform::inherited_environment(), user_gl_variables(), ipc::data_dir().transform([](const auto& folder) {
            return folder.string();
        }));
    // Every descriptor of ours is close-on-exec: the copy inherits only
    // standard output and error.
    if (!platform::start_program({"harvel", "/updated"}, platform::ProgramLookup::own_copy, environment)) {
        log->error("Harvel couldn't start again");
    }
    if (auto monitor = crash::monitor_client()) monitor->send_closing();
    logging::flush_log(log_flush_limit);
    platform::terminate_process(::getpid());
    _exit(relaunched_exit_code);
}

}  // namespace harvel::ui::host

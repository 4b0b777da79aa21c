#include "ui/host/renderer/relaunch.h"

#include <spawn.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "crash/monitor_link.h"
#include "ipc/data_dir.h"
#include "logging/init_logging.h"
#include "logging/logger.h"
#include "platform/programs/run_to_end.h"
#include "ui/host/renderer/attempt_setup.h"

namespace harvel::ui::host {
namespace {

constexpr int relaunched_exit_code = 1;
// The copy must not wait on a slow disk: what is not written by then is lost.
constexpr std::chrono::milliseconds log_flush_limit{500};

// This process's own argv[0], as the system shows it.
std::string own_argument_zero() {
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string first;
    std::getline(cmdline, first, '\0');
    return first.empty() ? std::string("harvel") : first;
}

// Set by the window thread while the first frame's watch may relaunch.
struct SaveBefore {
    std::mutex mutex;
    std::function<void()> save;
};

SaveBefore& save_before() {
    static auto* held = new SaveBefore;  // relaunch may run while the process exits
    return *held;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (std::string& text : texts) list.push_back(text.data());
    list.push_back(nullptr);
    return list;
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
    std::vector<std::string> arguments{own_argument_zero(), "/updated"};
    std::vector<std::string> environment = relaunch_environment(
        platform::inherited_environment(), user_gl_variables(), ipc::data_dir().transform([](const auto& folder) {
            return folder.string();
        }));
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    // Every descriptor of ours is close-on-exec: the copy inherits only
    // standard input, output and error.
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0) {
        log->error("Harvel couldn't start again");
    }
    if (auto monitor = crash::monitor_client()) monitor->send_closing();
    logging::flush_log(log_flush_limit);
    _exit(relaunched_exit_code);
}

}  // namespace harvel::ui::host

/*
 * Runs the scripted monitor for the crash tests and talks to it through files in a temporary
 * folder. The plan is written before the script starts; afterwards started() waits for args.json,
 * frames() reads frames.jsonl and release() leaves a file for the script. started() also learns
 * the script's pid, and until it has, kill() and the destructor do nothing. The rest sets up this
 * process's log and changes environment variables for a scope.
 */
#include "crash/tests/monitor_rig.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "logging/init_logging.h"

namespace harvel::crash::test {
namespace {

using namespace std::chrono_literals;
using harvel::testing::read_file;
using harvel::testing::write_file;

constexpr auto poll_interval = 10ms;

const harvel::testing::TempFolder& log_folder() {
    static const harvel::testing::TempFolder folder;
    return folder;
}

}  // namespace

std::string test_log_text() {
    // A static, so only the first call sets logging up; later ones just flush and read. After a
    // failed setup each call gives an empty text.
    static const bool set_up = logging::init_logging(log_folder().path(), "qrv");
    if (!set_up) return {};
    logging::flush_log(10s);
    return read_file(log_folder().path() / "logs" / "qrv.log");
}

namespace {

void put_variable(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

}  // namespace

ScopedVariable::ScopedVariable(const char* name, const std::optional<std::string>& value)
    : name_(name) {
    // Copied before the change, since setenv may overwrite what getenv points to. A variable that
    // was unset leaves saved_ empty and is unset again at the end.
    if (const char* old = std::getenv(name)) saved_ = old;
    put_variable(name, value);
}

ScopedVariable::~ScopedVariable() { put_variable(name_, saved_); }

ScriptedMonitor::ScriptedMonitor(const std::vector<std::string>& plan) {
    std::string text;
    for (const std::string& word : plan) text += word + "\n";
    write_file(data_.path() / "plan", text);
}

ScriptedMonitor::~ScriptedMonitor() { kill(); }

std::filesystem::path ScriptedMonitor::program() {
    return std::filesystem::path(HARVEL_TEST_DATA) / "scripted_monitor.py";
}

nlohmann::json ScriptedMonitor::started(std::chrono::seconds limit) {
    const auto path = data_.path() / "args.json";
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(poll_interval);
    }
    if (!std::filesystem::exists(path)) return {};
    auto start = nlohmann::json::parse(read_file(path));
    pid_ = start.at("pid").get<pid_t>();
    return start;
}

std::vector<Frame> ScriptedMonitor::frames(std::size_t count, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::vector<Frame> frames;
    while (true) {
        // Each round reads the whole file anew, so the last round's frames have to go first. At
        // the deadline the list may be shorter than `count`.
        frames.clear();
        std::istringstream lines(read_file(data_.path() / "frames.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            const auto entry = nlohmann::json::parse(line);
            frames.push_back({entry.at("kind").get<std::uint32_t>(),
                              entry.at("length").get<std::uint32_t>(), entry.value("body", "")});
        }
        if (frames.size() >= count || std::chrono::steady_clock::now() >= until) return frames;
        std::this_thread::sleep_for(poll_interval);
    }
}

void ScriptedMonitor::release() { write_file(data_.path() / "release", ""); }

// Reaped as well, so that no zombie is left; pid_ is then reset, so a second call or the
// destructor can't signal an id that has been reused.
void ScriptedMonitor::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::shared_ptr<MonitorClient> start_monitor(const std::filesystem::path& program,
                                             const std::filesystem::path& data_folder) {
    const auto spawned = spawn_crash_monitor(program, data_folder);
    return spawned ? await_crash_monitor(*spawned) : nullptr;
}

// Signal 0 only probes. Being refused permission still means that the process is there; ESRCH says
// that it isn't.
bool process_exists(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace harvel::crash::test

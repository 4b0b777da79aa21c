/*
 * Runs the host program with "--register" or "--repair" on threads of their own and publishes the
 * results through process-wide state: a running flag, a generation counter and a locked error
 * text. A set-up claims the flag, waits for the program, records the outcome, releases the flag,
 * raises the counter and asks for a repaint. The start-up repair shares the outcome reporting but
 * leaves the flag and the counter alone.
 */
#include "app/extension/setup.h"

#include <mutex>

#include "app/made/process_values.h"
#include "ipc/data_dir.h"
#include "logging/logger.h"
#include "platform/desktop/desktop_entry_file.h"
#include "platform/programs/wait_for_program.h"

namespace harvel::app::extension {
namespace {

namespace fs = std::filesystem;

struct ErrorCell {
    std::mutex lock;
    std::optional<std::string> error;
};

ErrorCell& error_cell() {
    static ErrorCell cell;
    return cell;
}

auto log() { return logging::logger("harvel::extension"); }

}  // namespace

std::atomic<bool>& setup_running() {
    static std::atomic<bool> running{false};
    return running;
}

std::atomic<std::uint64_t>& setup_generation() {
    static std::atomic<std::uint64_t> generation{0};
    return generation;
}

std::optional<std::string> last_setup_error() {
    ErrorCell& cell = error_cell();
    const std::lock_guard guard(cell.lock);
    return cell.error;
}

void report_setup_outcome(const std::expected<std::string, std::string>& outcome) {
    if (outcome) {
        log()->info("browser integration set up: {}", *outcome);
    } else {
        log()->warn("browser integration not set up: {}", outcome.error());
    }
    ErrorCell& cell = error_cell();
    const std::lock_guard guard(cell.lock);
    // Naming the optional type gives both branches a common type; a success stores nullopt and so
    // clears the earlier error.
    cell.error = outcome ? std::nullopt : std::optional<std::string>(outcome.error());
}

fs::path host_program() {
    const fs::path program = platform::desktop_files::own_program();
    // Never a bare name: that would be looked for in the working folder.
    return program.empty() ? fs::path() : program.parent_path() / "harvel-nmhost";
}

bool start_setup(std::function<void()> repaint, const fs::path& host, const launch::ThreadStart& start) {
    // The exchange tests and claims the flag in one step, so of two simultaneous calls only one
    // goes on to start a job.
    if (setup_running().exchange(true)) return true;
    bool failed = false;
    launch::spawn_named(
        "set-up",
        [host, repaint = std::move(repaint)] {
            report_setup_outcome(platform::wait_for_program(host, "--register"));
            // The counter moves only after the outcome is stored and the flag released, so whoever
            // sees the new generation finds both already up to date.
            setup_running().store(false);
            setup_generation().fetch_add(1);
            if (repaint) repaint();
        },
        [&](const std::string& name, launch::Job job) {
            auto started = start(name, std::move(job));
            // `failed` is a local captured by reference: this wrapper has to run before
            // `spawn_named` returns for the check below to see it.
            failed = !started;
            return started;
        });
    // No thread: a later press may try again.
    if (failed) setup_running().store(false);
    return false;
}

void repair_job(const fs::path& host, const std::vector<ipc::HostFolder>& folders) {
    // Without a registration nothing is reported, so an earlier error stays as it was.
    if (!holds_registration(folders)) return;
    report_setup_outcome(platform::wait_for_program(host, "--repair"));
}

StartFacts this_copy() {
    const fs::path program = platform::desktop_files::own_program();
    return {.portable = ipc::portable_data_dir().has_value(),
            .offscreen = offscreen(),
            .temp_folder = runs_from_temp_folder(),
            .program = program,
            .host = host_program()};
}

void check_at_start(const StartFacts& facts, const launch::ThreadStart& start) {
    // Tested before the temporary folder, so a portable copy there gets no warning.
    if (facts.portable || facts.offscreen) return;
    if (facts.temp_folder) {
        log()->warn("browser integration: not set up, this copy runs from a temporary folder ({}), deleted once it "
                    "quits: extract it to a folder of its own",
                    facts.program.string());
        return;
    }
    // The host path is copied because `facts` may be a temporary that dies before the job runs;
    // the folders are looked up inside the job, off the caller's thread.
    auto started = start("repair-browsers",
                         [host = facts.host] { repair_job(host, ipc::host_folders(ipc::RegistryRoot::User)); });
    if (!started) log()->warn("browser integration: not repaired, no thread for it: {}", started.error());
}

void check_at_start() { check_at_start(this_copy()); }

}  // namespace harvel::app::extension

#pragma once
// The browsers' host registration as the window program keeps it: the
// set-up ("harvel-nmhost --register" on the thread "set-up", one at a
// time), the start-up repair ("--repair" on "repair-browsers", only when a
// browser holds a registration) and what both report. Windows compare
// `setup_generation` with the value they last saw and read the state again
// when it moved.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/launch/spawn.h"
#include "app/extension/browsers.h"
#include "ipc/browsers/host_folders.h"

namespace harvel::app::extension {

// True while a set-up job runs.
std::atomic<bool>& setup_running();
// Grows by one after every set-up attempt, success or not.
std::atomic<std::uint64_t>& setup_generation();
// The error of the latest set-up or repair that failed; cleared by one that
// succeeded.
std::optional<std::string> last_setup_error();

// Logs "browser integration set up: {output}" or "browser integration not
// set up: {error}" and keeps or clears the error.
void report_setup_outcome(const std::expected<std::string, std::string>& outcome);

// harvel-nmhost beside this program (the /proc/self/exe target's folder);
// empty when this program's path can't be read, which no run starts.
std::filesystem::path host_program();

// Starts the set-up unless one runs; true when one was already running
// (nothing started). `repaint` is asked once the attempt ended.
bool start_setup(std::function<void()> repaint, const std::filesystem::path& host = host_program(),
                 const launch::ThreadStart& start = launch::start_detached_thread);

// The repair job's body: "--repair" when some browser of `folders` holds a
// registration, its outcome reported.
void repair_job(const std::filesystem::path& host, const std::vector<ipc::HostFolder>& folders);

// What the start-up check goes by.
struct StartFacts {
    bool portable = false;
    bool offscreen = false;
    bool temp_folder = false;          // this copy runs from a temporary folder
    std::filesystem::path program;     // this copy
    std::filesystem::path host;        // harvel-nmhost beside it
};
StartFacts this_copy();

// The one start-up check, called while the application is built: nothing
// for a portable copy or an off-screen run, only a warning for a copy in a
// temporary folder, else the repair on a thread of its own.
void check_at_start(const StartFacts& facts, const launch::ThreadStart& start = launch::start_detached_thread);
void check_at_start();

}  // namespace harvel::app::extension

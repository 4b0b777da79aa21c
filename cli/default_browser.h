#pragma once
// Finding the user's default browser on the thread "default-browser", so
// that links added by hand go with its User-Agent. A window or the
// window-less mode starts it first thing, a console command once its line
// is read, and goes on; the commands that download wait for it, at most
// three seconds, before they take the agent.

#include <chrono>
#include <optional>
#include <string>

#include "engine/web/browser_family.h"
#include "platform/default_browser.h"

namespace harvel::cli {

// The browser the desktop opens web links with, when it is one the engine
// can present itself as: named by its program's file stem (without
// "-stable", "-esr" or "-beta"; a program called "launcher" by its folder),
// else by its desktop file's id. The version stays unknown: the program is
// never run to ask it.
std::optional<engine::DetectedBrowser> detect_default_browser(const platform::XdgFolders& folders);

// Detects, hands the result to the engine's profile and gives the log line:
// "default browser: Firefox ? (3 ms); links added by hand go as ...".
std::string detect_and_apply(const platform::XdgFolders& folders);

// "Firefox ?", or "none Harvel knows".
std::string browser_description(const std::optional<engine::DetectedBrowser>& browser);

// Starts the detection once; later calls do nothing. A thread that cannot
// start leaves the built-in agent in force.
void start_default_browser_detection();

// The reads a window makes every frame, under the detection's lock and
// never waiting: whether the look-up has ended, and the name of the
// browser it recognised (none while it runs and when it knew none).
bool default_browser_looked_up();
std::optional<std::string> default_browser_name();

// Waits until the detection has set the agent, or `longest` has passed;
// returns at once when it was never started.
void wait_for_default_browser(std::chrono::milliseconds longest = std::chrono::seconds(3));

}  // namespace harvel::cli

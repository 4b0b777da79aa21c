// The family read from the program's name or the desktop id, the one
// detection thread of the process, and the latch the downloads wait on.

#include "cli/default_browser.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/web/user_agent.h"
#include "i18n/text_pieces.h"
#include "logging/logger.h"

namespace harvel::cli {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* log_target = "harvel::default_browser";

// Takes off at most one channel suffix before the engine's look-up: "firefox-esr" is looked up as
// "firefox". The comparison is case-sensitive, so the callers lower their text first.
std::optional<engine::BrowserFamily> family_of_stem(std::string stem) {
    for (std::string_view channel : {"-stable", "-esr", "-beta"}) {
        if (stem.ends_with(channel)) {
            stem.resize(stem.size() - channel.size());
            break;
        }
    }
    return engine::browser_family_from_name(stem);
}

// "org.mozilla.firefox.desktop": the whole id, then its last word.
std::optional<engine::BrowserFamily> family_of_desktop_id(std::string id) {
    id = i18n::ascii_lower(id);
    if (id.ends_with(".desktop")) id.resize(id.size() - std::string_view(".desktop").size());
    if (auto family = family_of_stem(id)) return family;
    const auto dot = id.rfind('.');
    // Without a dot the last word is the whole id, which was just tried.
    if (dot == std::string::npos) return std::nullopt;
    return family_of_stem(id.substr(dot + 1));
}

// The mutex guards both flags. Each goes from false to true once and never back, so a finished
// detection stays finished for every later reader.
struct Detection {
    std::mutex mutex;
    std::condition_variable done_changed;
    bool started = false;
    bool done = false;
};

// Never destroyed: the detached thread may still mark its end while the
// process exits.
Detection& detection() {
    static Detection& state = *new Detection;
    return state;
}

void detect_and_report() {
    logging::logger(log_target)->info("{}", detect_and_apply(platform::XdgFolders::from_environment()));
}

void mark_done() {
    Detection& state = detection();
    {
        // Set under the mutex, so a waiter cannot test the flag, miss this change and then sleep
        // through the notification. The notification follows after the unlock, so woken threads
        // find the mutex free.
        std::lock_guard lock(state.mutex);
        state.done = true;
    }
    state.done_changed.notify_all();
}

}  // namespace

std::optional<engine::DetectedBrowser> detect_default_browser(const platform::XdgFolders& folders) {
    const auto program = platform::default_browser(folders);
    if (!program) return std::nullopt;
    std::string stem = i18n::ascii_lower(program->program.stem().string());
    // A program at "/opt/firefox/launcher" says nothing by its own name, so its folder "firefox"
    // is taken instead.
    if (stem == "launcher") stem = i18n::ascii_lower(program->program.parent_path().filename().string());
    auto family = family_of_stem(stem);
    if (!family) family = family_of_desktop_id(program->desktop_id);
    if (!family) return std::nullopt;
    return engine::DetectedBrowser{.family = *family, .version = std::nullopt};
}

std::string detect_and_apply(const platform::XdgFolders& folders) {
    const auto started = Clock::now();
    const auto browser = detect_default_browser(folders);
    // Applied even when no browser was recognised, and before the text below is built, because
    // that text reads the agent now in force.
    engine::set_browser_profile(browser);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    return "default browser: " + browser_description(browser) + " (" + std::to_string(ms) +
           " ms); links added by hand go as " + engine::current_user_agent();
}

std::string browser_description(const std::optional<engine::DetectedBrowser>& browser) {
    if (!browser) return "none Harvel knows";
    return std::string(engine::family_name(browser->family)) + " " + browser->version.value_or("?");
}

void start_default_browser_detection() {
    Detection& state = detection();
    {
        // Test and set happen under one lock, so two callers at the same time cannot both start a
        // thread.
        std::lock_guard lock(state.mutex);
        if (state.started) return;
        state.started = true;
    }
    try {
        std::thread([] {
            pthread_setname_np(pthread_self(), "default-browser");
            // The order matters: the profile is set before the end is marked, so whoever waits for
            // the end reads the settled agent.
            detect_and_report();
            mark_done();
        }).detach();
    } catch (const std::system_error&) {
        // `started` is already true here, so without marking the end each waiter would sit out its
        // whole time limit.
        engine::set_browser_profile(std::nullopt);
        mark_done();
    }
}

bool default_browser_looked_up() {
    Detection& state = detection();
    std::lock_guard lock(state.mutex);
    return state.done;
}

std::optional<std::string> default_browser_name() {
    // Nothing is named before the detection has ended. The lock is released again before the
    // engine is asked for the family.
    if (!default_browser_looked_up()) return std::nullopt;
    const auto family = engine::detected_browser_family();
    if (!family) return std::nullopt;
    return std::string(engine::family_name(*family));
}

void wait_for_default_browser(std::chrono::milliseconds longest) {
    Detection& state = detection();
    std::unique_lock lock(state.mutex);
    // With no detection started nobody would ever notify, and the wait would last its full length
    // for nothing.
    if (!state.started) return;
    // The predicate covers both a detection that ended before this call and a spurious wake-up.
    // After a timeout the caller simply goes on with the agent in force.
    state.done_changed.wait_for(lock, longest, [&] { return state.done; });
}

}  // namespace harvel::cli

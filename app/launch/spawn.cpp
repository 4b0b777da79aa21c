#include "app/launch/spawn.h"

#include <pthread.h>

#include <system_error>
#include <thread>

#include "app/made/process_values.h"
#include "crash/native_handler.h"
#include "engine/async/blocking_pool.h"
#include "logging/logger.h"
#include "platform/offscreen/offscreen.h"
#include "platform/programs/opener.h"

namespace harvel::app::launch {

namespace {

// Linux keeps 15 bytes of a thread's name.
constexpr std::size_t thread_name_bytes = 15;

bool is_web_address(std::string_view address) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(address.substr(0, colon));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return (scheme == "http" || scheme == "https") && address.substr(colon + 1).starts_with("//");
}

}  // namespace

std::expected<void, std::string> start_detached_thread(const std::string& name, Job job) {
    try {
        std::thread([name = name.substr(0, thread_name_bytes), job = std::move(job)]() mutable {
            ::pthread_setname_np(::pthread_self(), name.c_str());
            const crash::SignalStack signal_stack;
            job();
        }).detach();
    } catch (const std::system_error& error) {
        return std::unexpected(std::string(error.what()));
    }
    return {};
}

std::expected<void, std::string> start_on_blocking_pool(const std::string& name, Job job) {
    // An answer slot starts its job under its own lock, which the job takes
    // to deliver: it must never run here.
    if (!engine::blocking_pool().try_submit(job)) return std::unexpected(name + ": the blocking pool has no thread");
    return {};
}

void spawn_named(const std::string& name, Job job, const ThreadStart& start) {
    const auto started = start(name, std::move(job));
    if (!started) logging::logger("harvel::launch")->warn("{}: no thread to run it on: {}", name, started.error());
}

void spawn_job(std::string_view target) {
    if (offscreen()) {
        logging::logger("harvel::launch")->info("open (off-screen, not opened): {}", target);
        return;
    }
    spawn_named("launch", [target = std::string(target)] {
        // Its own fallbacks tried, the outcome is the desktop's to show.
        [[maybe_unused]] const auto opened = platform::open_with_default_handler(target);
    });
}

bool open_stored_address(std::string_view address) {
    if (!is_web_address(address)) {
        logging::logger("harvel::launch")->warn("an address that is not a web address was not opened");
        return false;
    }
    // Off screen it is only logged, its password left out.
    platform::open_in_browser(address, [](std::string_view shown) { spawn_job(shown); });
    return true;
}

}  // namespace harvel::app::launch

#include "platform/clipboard/clipboard.h"

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>

#include "i18n/text_pieces.h"
#include "platform/app_log.h"
#include "platform/display/display_services.h"
#include "platform/offscreen/offscreen.h"
#include "platform/offscreen/shown_address.h"

namespace harvel::platform::clipboard {

namespace {

// Longer than any read or copy takes when all goes well.
constexpr auto guard_wait = std::chrono::milliseconds(500);
constexpr std::uint64_t nanoseconds_per_second = 1'000'000'000;

struct GuardState {
    std::mutex mutex;
    std::condition_variable freed;
    bool busy = false;
};

GuardState& guard_state() {
    static GuardState state;
    return state;
}

const char* test_clipboard_path() {
    static const char* const path = std::getenv("QRV_TEST_CLIPBOARD");
    return path;
}

}  // namespace

Guard::Guard(Guard&& other) noexcept : held_(std::exchange(other.held_, false)) {}

Guard::~Guard() {
    if (!held_) return;
    GuardState& state = guard_state();
    {
        const std::lock_guard lock(state.mutex);
        state.busy = false;
    }
    state.freed.notify_all();
}

Guard lock() {
    GuardState& state = guard_state();
    std::unique_lock lock(state.mutex);
    if (!state.freed.wait_for(lock, guard_wait, [&state] { return !state.busy; })) {
        lock.unlock();
        app_log_warning("clipboard: still in use elsewhere in Harvel, not read or written");
        return Guard(false);
    }
    state.busy = true;
    return Guard(true);
}

std::optional<std::string> offscreen_copy_hook(bool offscreen, std::string text) {
    if (!offscreen) return text;
    // A copied address may carry its password; the log never shows one.
    app_log_info("clipboard (off-screen, not copied): " + without_password(text));
    return std::nullopt;
}

bool copy_text(std::string_view text) {
    auto real = offscreen_copy_hook(offscreen_mode(), std::string(text));
    if (!real) return true;
    const Guard guard = lock();
    if (!guard) return false;
    return display_services().copy_text(std::move(*real));
}

std::optional<std::string> read_text() {
    if (offscreen_mode()) {
        const char* path = test_clipboard_path();
        return path ? test_file_text(path) : std::nullopt;
    }
    const Guard guard = lock();
    if (!guard) return std::nullopt;
    return display_services().read_text();
}

std::uint64_t sequence_number() {
    if (offscreen_mode()) {
        const char* path = test_clipboard_path();
        return path ? test_file_sequence(path) : 0;
    }
    return display_services().clipboard_sequence();
}

std::optional<std::string> test_file_text(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad() || !i18n::is_utf8(text.str())) return std::nullopt;
    return text.str();
}

std::uint64_t test_file_sequence(const char* path) {
    struct stat metadata {};
    if (::stat(path, &metadata) != 0 || metadata.st_mtim.tv_sec < 0) return 0;
    return static_cast<std::uint64_t>(metadata.st_mtim.tv_sec) * nanoseconds_per_second +
           static_cast<std::uint64_t>(metadata.st_mtim.tv_nsec);
}

}  // namespace harvel::platform::clipboard

/*
 * Runs a key grab as a worker thread steered by a pipe. start fills a Shared record, opens the
 * pipe and launches run_grab, which takes the grabs, loops over X events and gives the grabs back;
 * stop writes to the pipe and joins. The thread reads the key, the calls and the pipe's read end
 * without a lock, which works because they are set before it starts and not changed afterwards.
 */
#include "platform/hotkey/global_hotkey.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a member "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace harvel::platform {

// Owns both pipe ends, -1 meaning not opened. The thread must be joined before this is destroyed,
// since destroying a joinable std::thread ends the program.
struct GlobalHotkey::Shared {
    GrabbedKey key;
    Calls calls;
    int wake_read = -1;
    int wake_write = -1;
    std::thread thread;

    ~Shared() {
        if (wake_read >= 0) ::close(wake_read);
        if (wake_write >= 0) ::close(wake_write);
    }
};

namespace {

// No lock, Caps Lock, Num Lock (Mod2), both.
constexpr std::array<std::uint16_t, 4> lock_states{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                   XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

std::uint16_t modifier_mask(const GrabbedKey& key) {
    std::uint16_t mask = 0;
    if (key.ctrl) mask |= XCB_MOD_MASK_CONTROL;
    // Alt counts as Mod1 and Super as Mod4, the customary X mapping. Ctrl with Alt gives 4 | 8 =
    // 12.
    if (key.alt) mask |= XCB_MOD_MASK_1;
    if (key.shift) mask |= XCB_MOD_MASK_SHIFT;
    if (key.super) mask |= XCB_MOD_MASK_4;
    return mask;
}

// Repeats of a held key come as presses without releases between them.
void ask_detectable_repeat(xcb_connection_t* connection) {
    // XKB requests need this handshake first. The replies are fetched just to be freed; a null one
    // is fine for free.
    const auto use = xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION);
    std::free(xcb_xkb_use_extension_reply(connection, use, nullptr));
    // Without this flag a repeat would bring a release first, which clears `held` in run_grab and
    // lets the repeat call `pressed` again.
    const auto flags = xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
                                                XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                                XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
    std::free(xcb_xkb_per_client_flags_reply(connection, flags, nullptr));
}

// A keysym can sit on several keys, so all its keycodes are collected; the list is empty when the
// layout has none.
std::vector<xcb_keycode_t> keycodes_of(xcb_connection_t* connection, std::uint32_t keysym) {
    std::vector<xcb_keycode_t> codes;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    if (!symbols) return codes;
    if (xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, keysym)) {
        for (const xcb_keycode_t* code = found; *code != XCB_NO_SYMBOL; ++code) codes.push_back(*code);
        std::free(found);
    }
    xcb_key_symbols_free(symbols);
    return codes;
}

// Every grab or none: true when each was taken.
bool grab_all(xcb_connection_t* connection, xcb_window_t root, const std::vector<xcb_keycode_t>& codes,
              std::uint16_t mask) {
    // All requests go out before the first answer is awaited, which saves a round trip for each.
    // Two keycodes with four lock states make 8 grabs.
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t code : codes)
        for (const std::uint16_t locks : lock_states)
            cookies.push_back(xcb_grab_key_checked(connection, 1, root, mask | locks, code, XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC));
    bool taken = true;
    // Goes on after a refusal so that each cookie is checked and each error freed.
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            taken = false;
            std::free(error);
        }
    }
    return taken;
}

void ungrab_all(xcb_connection_t* connection, xcb_window_t root, const std::vector<xcb_keycode_t>& codes,
                std::uint16_t mask) {
    for (const xcb_keycode_t code : codes)
        for (const std::uint16_t locks : lock_states) xcb_ungrab_key(connection, code, root, mask | locks);
    // Ungrabs are merely queued until this flush, and the callers disconnect right after.
    xcb_flush(connection);
}

void run_grab(GlobalHotkey::Shared& shared) {
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even when it fails, and that object must be released too.
        xcb_disconnect(connection);
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const std::uint16_t mask = modifier_mask(shared.key);
    const std::vector<xcb_keycode_t> codes = keycodes_of(connection, shared.key.keysym);
    ask_detectable_repeat(connection);

    // A key missing from the layout counts as refused. Some grabs may have been taken before
    // another was refused, so they are released first, and the connection is closed before
    // `refused` runs.
    if (codes.empty() || !grab_all(connection, root, codes, mask)) {
        ungrab_all(connection, root, codes, mask);
        xcb_disconnect(connection);
        if (shared.calls.refused) shared.calls.refused();
        return;
    }

    bool held = false;
    std::array<pollfd, 2> watched{pollfd{xcb_get_file_descriptor(connection), POLLIN, 0},
                                  pollfd{shared.wake_read, POLLIN, 0}};
    for (bool running = true; running;) {
        // Empties xcb's queue before poll: events read from the socket while waiting for replies
        // already sit in memory, where poll cannot see them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            // The top bit marks an event sent by another client; masking it leaves the plain type.
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
                // Press and release events share one layout, so this cast serves both.
                const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
                const bool ours = std::ranges::find(codes, key->detail) != codes.end();
                // `held` lets the first press through and drops repeats until a release arrives.
                if (ours && type == XCB_KEY_RELEASE) held = false;
                else if (ours && !held) {
                    held = true;
                    if (shared.calls.pressed) shared.calls.pressed();
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection)) break;
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) break;
        if (watched[1].revents != 0) running = false;
    }
    // On a broken connection there is nothing to send; the server drops a client's grabs when it
    // goes.
    if (!xcb_connection_has_error(connection)) ungrab_all(connection, root, codes, mask);
    xcb_disconnect(connection);
}

}  // namespace

GlobalHotkey::GlobalHotkey(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

GlobalHotkey::~GlobalHotkey() { stop(); }

std::expected<std::unique_ptr<GlobalHotkey>, std::string> GlobalHotkey::start(GrabbedKey key, Calls calls) {
    auto shared = std::make_shared<Shared>();
    shared->key = key;
    shared->calls = std::move(calls);
    int ends[2];
    // Close-on-exec keeps the pipe out of programs started later, and non-blocking means the write
    // in stop cannot hang.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return std::unexpected(std::string(std::strerror(errno)));
    shared->wake_read = ends[0];
    shared->wake_write = ends[1];
    try {
        // The thread gets a bare pointer, so Shared has to outlive it; the join in stop sees to
        // that.
        shared->thread = std::thread([state = shared.get()] { run_grab(*state); });
        // Named at once, so the thread is known by its name as soon as it is there.
        ::pthread_setname_np(shared->thread.native_handle(), "qrv-global-hotk");
    } catch (const std::system_error& error) {
        return std::unexpected(std::string(error.what()));
    }
    return std::unique_ptr<GlobalHotkey>(new GlobalHotkey(std::move(shared)));
}

// Can be called again: after the join the thread is no longer joinable and the call returns at
// once. It must not be called from `pressed` or `refused`, which run on the very thread being
// joined.
void GlobalHotkey::stop() {
    if (!shared_ || !shared_->thread.joinable()) return;
    const char byte = 1;
    // The byte is never read; its arrival makes the pipe readable and ends the loop.
    [[maybe_unused]] const auto written = ::write(shared_->wake_write, &byte, 1);
    shared_->thread.join();
}

}  // namespace harvel::platform

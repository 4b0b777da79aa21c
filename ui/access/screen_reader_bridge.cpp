/*
 * Runs the AT-SPI export on a thread of its own and connects it to the window thread through one
 * shared Bridge. The window thread copies trees into the exchange and adds an idle call, which
 * makes the bridge's loop run refresh and update the ATK tree. Requests travel the other way
 * through the same exchange, until forward_requests hands them to the windows' memories. The
 * atomic state gates the window side: trees are taken only while it is running, and it leaves
 * not_started just once, so a stopped bridge is not started again.
 */
#include "ui/access/screen_reader_bridge.h"

#include <atk-bridge.h>
#include <atk/atk.h>
#include <gio/gio.h>
#include <pthread.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "logging/logger.h"
#include "ui/access/atk_tree.h"
#include "ui/access/bridge_exchange.h"
#include "ui/host/frame/window_frame.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::access {
namespace {

constexpr std::string_view log_target = "ui::access";

auto log() { return logging::logger(log_target); }

struct Bridge {
    std::atomic<BridgeState> state{BridgeState::not_started};
    BridgeExchange exchange;
    std::thread thread;
    // Guards loop and stopping, which the bridge's thread and the stopping thread both use.
    std::mutex loop_lock;
    GMainLoop* loop = nullptr;  // while it runs
    bool stopping = false;
    std::unique_ptr<detail::AtkTree> tree;  // the thread's own
    // True from the moment an idle call is added until refresh begins, so many passes in between
    // share one call.
    std::atomic<bool> refresh_due{false};
};

// Never destroyed: a program that ends without stopping the bridge (an
// exit from deep inside a frame) must not end in a joinable thread's
// destructor.
Bridge& bridge() {
    static Bridge* instance = new Bridge;
    return *instance;
}

// Whether the session bus's accessibility status says a screen reader is on.
bool screen_reader_on() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        log()->info("screen reader bridge: no session bus ({})", error ? error->message : "unknown");
        g_clear_error(&error);
        return false;
    }
    // This call blocks for up to 10000 ms, which is why it belongs on the bridge's thread and not
    // on a window's.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.a11y.Status", "ScreenReaderEnabled"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
        log()->info("screen reader bridge: no accessibility status ({})", error ? error->message : "unknown");
        g_clear_error(&error);
        return false;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // The type is tested first because g_variant_get_boolean may only be used on a boolean. The
    // unpacked value holds a reference of its own, so both it and the reply are released.
    const bool on = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    return on;
}

AtkObject* root_object() { return bridge().tree ? bridge().tree->root() : nullptr; }
const gchar* toolkit_name() { return "Harvel"; }
const gchar* toolkit_version() { return "1"; }

gboolean refresh(gpointer) {
    Bridge& b = bridge();
    // Cleared before the snapshots are taken: a tree published during the update then adds a new
    // idle call instead of waiting for a later change.
    b.refresh_due = false;
    if (b.tree) b.tree->update(b.exchange.take_snapshots());
    return G_SOURCE_REMOVE;
}

void run(std::string application) {
    pthread_setname_np(pthread_self(), "qrv-a11y");
    Bridge& b = bridge();
    if (!screen_reader_on()) {
        b.state = BridgeState::inactive;
        return;
    }
    // g_idle_add attaches to the default context, so the loop has to run on that one, and this
    // thread has to own it.
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context)) {
        log()->warn("screen reader bridge: the main context belongs to another thread");
        b.state = BridgeState::failed;
        return;
    }
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    // The hooks and the tree are in place before the adaptor starts, since it asks ATK for the
    // root and root_object returns null without a tree.
    util->get_root = root_object;
    util->get_toolkit_name = toolkit_name;
    util->get_toolkit_version = toolkit_version;
    b.tree = std::make_unique<detail::AtkTree>(std::move(application), b.exchange);
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        log()->warn("screen reader bridge: the AT-SPI bridge did not start");
        b.tree.reset();
        g_main_context_release(context);
        b.state = BridgeState::failed;
        return;
    }
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    {
        const std::lock_guard hold(b.loop_lock);
        // When the stop came first, loop stays null and the state stays checking, so the run below
        // is skipped and control goes straight to the cleanup.
        if (!b.stopping) {
            b.loop = loop;
            b.state = BridgeState::running;
        }
    }
    if (b.state == BridgeState::running) {
        log()->info("screen reader bridge: exporting the windows over AT-SPI");
        // Window 0 stands for no window: forward_requests drops the request, and only its wake
        // matters.
        b.exchange.request(0, {});  // a wake: the windows start their trees
        g_main_loop_run(loop);
    }
    {
        const std::lock_guard hold(b.loop_lock);
        b.loop = nullptr;
    }
    g_main_loop_unref(loop);
    // The adaptor is shut down while the objects it exports still exist; the tree goes after it.
    atk_bridge_adaptor_cleanup();
    b.tree.reset();
    g_main_context_release(context);
    b.state = BridgeState::inactive;  // stopped, or stopped before it ran
}

std::string& application_name() {
    static std::string name = "Harvel";
    return name;
}

// Every window's finished pass, on the window thread: a copy under the
// exchange's short lock and an idle call for the bridge's loop, nothing that
// waits for D-Bus.
void export_finished_tree(std::uint64_t window_key, const memory::AccessTree& tree) {
    export_tree(window_key, tree.title.empty() ? std::string_view(application_name()) : std::string_view(tree.title),
                tree);
}

}  // namespace

void start_screen_reader_bridge(BridgeStart start) {
    Bridge& b = bridge();
    BridgeState expected = BridgeState::not_started;
    if (!b.state.compare_exchange_strong(expected, BridgeState::checking)) return;
    // Copied before the thread below takes the string by move, and before the sink that reads it
    // is set.
    application_name() = start.application;
    b.exchange.set_wake(std::move(start.wake));
    memory::ui_access::set_tree_sink(export_finished_tree);
    host::set_frame_gone_listener(window_closed);
    b.thread = std::thread(run, std::move(start.application));
}

void stop_screen_reader_bridge() {
    Bridge& b = bridge();
    {
        const std::lock_guard hold(b.loop_lock);
        b.stopping = true;
        // The lock keeps the loop alive during this call, because run clears the pointer under the
        // same lock before it drops its reference.
        if (b.loop) g_main_loop_quit(b.loop);
    }
    if (b.thread.joinable()) b.thread.join();
}

BridgeState bridge_state() { return bridge().state.load(); }

void export_tree(std::uint64_t window_key, std::string_view title, const memory::AccessTree& tree) {
    Bridge& b = bridge();
    if (b.state != BridgeState::running) return;
    // publish comes first so that the snapshot is stored even when a refresh is already due.
    if (b.exchange.publish(window_key, std::string(title), tree) && !b.refresh_due.exchange(true))
        g_idle_add(refresh, nullptr);
}

void window_closed(std::uint64_t window_key) {
    Bridge& b = bridge();
    if (b.state != BridgeState::running) return;
    b.exchange.window_gone(window_key);
    if (!b.refresh_due.exchange(true)) g_idle_add(refresh, nullptr);
}

void forward_requests() {
    const bool running = bridge_state() == BridgeState::running;
    if (memory::ui_access::bridge_active() != running) memory::ui_access::set_bridge_active(running);
    for (auto& [window, request] : bridge().exchange.take_requests()) {
        if (window != 0) memory::ui_access::queue_request(window, std::move(request));
    }
}

}  // namespace harvel::ui::access

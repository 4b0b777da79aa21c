// The window thread's side of the StatusNotifierItem: what it publishes to
// the thread "tray icon" (tooltip at most once a second, menu state) and
// what it reads back (the finding, the commands).

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "i18n/ui_locale.h"
#include "logging/logger.h"
#include "platform/tray/tray_shared.h"

namespace harvel::platform::tray {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::tray"); }

// Only the exact value "0" turns this on; unset or anything else leaves it off.
bool test_no_rect() {
    const char* value = std::getenv("QRV_TEST_TRAY_RECT");
    return value != nullptr && std::string_view(value) == "0";
}

// The menu, the last tooltip and the cached finding are used without a lock, so these methods
// belong to one thread. What the tray's thread also uses goes through shared_ under its lock.
class SniTray final : public Tray {
public:
    SniTray(std::shared_ptr<TrayShared> shared, MenuState menu) : shared_(std::move(shared)), menu_(std::move(menu)) {}

    ~SniTray() override {
        {
            // Stop is set before the wake-up, so the woken thread finds it. The join comes before
            // the close, or the thread could still use a descriptor whose number has been given to
            // something else. A tray whose thread never started has nothing to join.
            std::lock_guard guard(shared_->lock);
            shared_->stop = true;
        }
        shared_->wake_thread();
        if (thread_.joinable()) thread_.join();
        ::close(shared_->wake_fd);
    }

    // Kept out of the constructor: if std::thread throws, the object already exists and its
    // destructor closes wake_fd.
    void start(ServerStart server) { thread_ = std::thread(run_tray_server, std::move(server)); }

    void set_tooltip(std::string text) override {
        text = i18n::drop_isolates_for_ltr(text);
        const auto now = WatchClock::now();
        // A text refused for coming too soon is not kept, so the caller has to offer it again:
        // after one sent at 0 s, a new one at 0.4 s is dropped, and goes out if set again at 1 s.
        if (text == last_tip_ || (last_tip_at_ && now - *last_tip_at_ < 1s)) return;
        {
            std::lock_guard guard(shared_->lock);
            shared_->tooltip = text;
            // Raised under the same lock as the text, so a reader holding the lock sees a matching
            // pair.
            ++shared_->tooltip_generation;
        }
        shared_->wake_thread();
        last_tip_ = std::move(text);
        last_tip_at_ = now;
    }

    void set_downloads(std::vector<MenuDownload> downloads) override {
        if (downloads == menu_.downloads) return;
        menu_.downloads = std::move(downloads);
        publish();
    }

    void set_queue_running(bool running) override {
        // queue_running starts as nullopt, which equals neither value, so the first call publishes
        // even when it says false.
        if (menu_.queue_running == running) return;
        menu_.queue_running = running;
        publish();
    }

    void set_limiter(bool on) override {
        if (menu_.limiter_on == on) return;
        menu_.limiter_on = on;
        publish();
    }

    void relabel() override {
        menu_.labels = translated_labels();
        menu_.rtl = i18n::ui_is_rtl();
        publish();
    }

    // Copied and cleared under one lock, so a command added meanwhile is neither lost nor handed
    // out twice.
    std::vector<TrayEvent> take_commands() override {
        std::lock_guard guard(shared_->lock);
        std::vector<TrayEvent> taken(shared_->commands.begin(), shared_->commands.end());
        shared_->commands.clear();
        return taken;
    }

    // Both read tray_visibility, which never waits for the tray's thread.
    bool icon_gone() const override { return tray_visibility(*this) == TrayVisibility::Hidden; }

    // A finding that does not settle it yet still shows the icon.
    bool shown() const override {
        const TrayVisibility seen = tray_visibility(*this);
        return seen == TrayVisibility::Visible || (seen == TrayVisibility::Unsettled && latest_finding());
    }

    // The finding's age is not looked at: an old Found still counts here, where tray_visibility
    // would call it unsettled.
    bool held() const override {
        if (const auto forced = tray_visible_override()) return *forced == TrayVisibility::Visible;
        const auto found = latest_finding();
        return found && found->probe.status == ProbeStatus::Found;
    }

    std::string state_text() const override {
        const auto found = finding();
        if (!found) return "unknown";
        return finding_line(found->probe);
    }

    // If the lock is taken, the copy from the last successful call is returned instead of waiting.
    // It can be behind, and is empty until a first finding has been read.
    std::optional<TrayFinding> latest_finding() const override {
        std::unique_lock guard(shared_->lock, std::try_to_lock);
        if (guard.owns_lock()) cached_finding_ = shared_->finding;
        return cached_finding_;
    }

private:
    // Unlike latest_finding this waits for the lock, so the answer is current.
    std::optional<TrayFinding> finding() const {
        std::lock_guard guard(shared_->lock);
        return shared_->finding;
    }

    // The whole menu is handed over in one go, so labels, direction and downloads always belong
    // together. The wake-up follows the unlock, so the woken thread need not wait for us.
    void publish() {
        {
            std::lock_guard guard(shared_->lock);
            shared_->menu = menu_;
            ++shared_->menu_generation;
        }
        shared_->wake_thread();
    }

    std::shared_ptr<TrayShared> shared_;
    MenuState menu_;
    std::thread thread_;
    std::string last_tip_;
    std::optional<WatchClock::time_point> last_tip_at_;
    mutable std::optional<TrayFinding> cached_finding_;  // latest_finding's copy
};

}  // namespace

std::string finding_line(const TrayProbe& probe) {
    switch (probe.status) {
        case ProbeStatus::NoTaskbar: return "tray icon: no taskbar (no StatusNotifierWatcher on the session bus)";
        case ProbeStatus::NoAnswer: return "tray icon: the shell didn't answer";
        case ProbeStatus::Found:
            return std::string("tray icon: placed ") + (probe.has_rect ? "true" : "false") + ", held by the shell true";
        // Leaves the switch for the return below it, which also answers for a value outside the
        // named ones.
        case ProbeStatus::NotFound: break;
    }
    return "tray icon: placed false, held by the shell false";
}

std::optional<WatchClock::time_point> missing_after(const TrayProbe& probe, WatchClock::time_point at,
                                                    std::optional<WatchClock::time_point> before) {
    const bool missing = probe.status == ProbeStatus::NoTaskbar ||
                         (probe.status == ProbeStatus::NotFound && !probe.has_rect);
    if (!missing) return std::nullopt;
    // Keeps the start of an unbroken absence: missing at 0 s and again at 9 s still gives 0 s. Any
    // other finding, no answer included, clears it and the count starts afresh.
    return before ? before : std::optional(at);
}

std::unique_ptr<Tray> make_sni_tray(TrayStart start) {
    // Done before the eventfd is made, so a bad picture leaves nothing to close.
    auto pixmaps = tray_pixmaps(start.png);
    if (!pixmaps) {
        log()->warn("tray icon: no picture: {}", pixmaps.error());
        return nullptr;
    }
    auto shared = std::make_shared<TrayShared>();
    // Close-on-exec keeps the descriptor out of programs we start; non-blocking means a wake-up
    // can't stall the window thread.
    shared->wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (shared->wake_fd < 0) {
        log()->warn("tray icon: not made: no wake-up for its thread");
        return nullptr;
    }
    MenuState menu{.limiter_on = start.limiter_on, .queue_running = std::nullopt, .downloads = {},
                   .labels = translated_labels(), .rtl = i18n::ui_is_rtl()};
    // No lock is needed yet, as the thread that shares this starts further down.
    shared->menu = menu;
    shared->tooltip = start.tooltip;
    // From here the tray owns wake_fd, so the failure path below closes it by dropping the tray.
    auto tray = std::make_unique<SniTray>(shared, std::move(menu));
    try {
        tray->start({.shared = shared, .pixmaps = std::move(*pixmaps), .wake_window = std::move(start.wake),
                     .no_rect = test_no_rect()});
    } catch (const std::system_error& error) {
        log()->warn("tray icon: no thread to ask the shell ({}): its answer stays unknown", error.what());
        return nullptr;
    }
    return tray;
}

}  // namespace harvel::platform::tray

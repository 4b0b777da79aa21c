#pragma once
// The notification-area icon as the application sees it: a tooltip, the
// menu's state, the commands its menu and clicks sent, and whether the
// desktop shows it. `make_sni_tray` is the desktop's StatusNotifierItem
// (tray_server.h); tests hand the application their own.

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/tray/tray_menu.h"

namespace harvel::platform::tray {

using WatchClock = std::chrono::steady_clock;

// What asking the desktop about the icon found.
enum class ProbeStatus : std::uint8_t {
    NotFound,   // a host runs, and the watcher does not list our item
    Found,      // listed, with a host to show it
    NoTaskbar,  // no StatusNotifierWatcher, or no host registered with it
    NoAnswer,   // no reply within half a second
};

struct TrayProbe {
    ProbeStatus status = ProbeStatus::NotFound;
    bool has_rect = false;  // Found only: the host places it (false with QRV_TEST_TRAY_RECT=0)
    bool operator==(const TrayProbe&) const = default;
};

struct TrayFinding {
    WatchClock::time_point checked_at{};
    std::optional<WatchClock::time_point> missing_since;
    TrayProbe probe;
    // The watch has ended (no session bus): this finding is the last.
    bool final = false;
};

// The log line of a finding, as the watch writes it when the finding changes.
std::string finding_line(const TrayProbe& probe);
// `missing_since` after a probe at `at`: kept from its first time while
// the icon is missing (no taskbar, or not found), cleared otherwise.
std::optional<WatchClock::time_point> missing_after(const TrayProbe& probe, WatchClock::time_point at,
                                                    std::optional<WatchClock::time_point> before);

// True when the latest finding (at most 5 s old) says the desktop has no
// tray at all, or that the host has gone on without our icon for 10 s.
// A desktop without a watcher may never get one, so no taskbar counts at
// once. Nothing found yet, a stale finding or no answer: false. A final
// finding of no taskbar never goes stale: no later probe would come.
bool icon_gone_of(const std::optional<TrayFinding>& finding, WatchClock::time_point now, bool test_visible);

// Whether the icon can be seen now, for requests that ask.
enum class TrayVisibility : std::uint8_t {
    Visible = 0,
    Unsettled = 1,  // nothing found yet, a stale finding, or one that does not tell
    Hidden = 2,
};

// The test switch QRV_TEST_TRAY_VISIBLE, read at every call: "1" is
// visible, any other value hidden; unset, none.
std::optional<TrayVisibility> tray_visible_override();

// The switch when set; else hidden exactly when icon_gone_of says gone,
// visible when the finding is fresh and found our icon, unsettled otherwise.
TrayVisibility tray_visibility(const std::optional<TrayFinding>& finding, WatchClock::time_point now);

class Tray {
public:
    virtual ~Tray() = default;
    // A new tooltip, at most once a second and only when it changed;
    // "\n" separates its lines.
    virtual void set_tooltip(std::string text) = 0;
    virtual void set_downloads(std::vector<MenuDownload> downloads) = 0;
    virtual void set_queue_running(bool running) = 0;
    // "Turn on" checked while on, "Turn off" while off.
    virtual void set_limiter(bool on) = 0;
    // Every fixed entry's text again, in the interface's language now.
    virtual void relabel() = 0;
    virtual std::vector<TrayEvent> take_commands() = 0;
    virtual bool icon_gone() const = 0;
    // Probed at least once, and not gone.
    virtual bool shown() const = 0;
    // The latest look found our icon with a host to show it.
    virtual bool held() const = 0;
    // The latest finding as the log says it, "unknown" before the first.
    virtual std::string state_text() const = 0;
    // The latest finding without waiting: while the tray's thread holds it,
    // the copy taken at an earlier call. For the window thread.
    virtual std::optional<TrayFinding> latest_finding() const = 0;
};

// tray_visibility of the tray's latest finding, now; never blocks.
TrayVisibility tray_visibility(const Tray& tray);

struct TrayStart {
    bool limiter_on = false;
    std::string tooltip;                  // the first one
    std::span<const std::uint8_t> png;    // the program's picture
    std::function<void()> wake;           // a frame, from the tray's thread
};

// The icon on the session bus, its own connection on the thread "tray
// icon"; none (logged) when the picture is unusable or no thread starts.
std::unique_ptr<Tray> make_sni_tray(TrayStart start);

}  // namespace harvel::platform::tray

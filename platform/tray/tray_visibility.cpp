// What the watch's latest finding says of the icon: gone for good, seen,
// or not settled; see tray.h.

#include <cstdlib>
#include <string_view>

#include "platform/tray/tray.h"

namespace harvel::platform::tray {
namespace {

using namespace std::chrono_literals;

// A finding older than this says nothing: the watch asks every few
// seconds, so an older one means it has stopped hearing back.
constexpr auto finding_fresh_for = 5s;
// A host that goes on without our icon this long has dropped it.
constexpr auto missing_for_gone = 10s;

bool fresh(const TrayFinding& finding, WatchClock::time_point now) {
    return now - finding.checked_at <= finding_fresh_for;
}

}  // namespace

bool icon_gone_of(const std::optional<TrayFinding>& finding, WatchClock::time_point now, bool visible) {
    if (visible || !finding) return false;
    if (finding->final && finding->probe.status == ProbeStatus::NoTaskbar) return true;
    if (!fresh(*finding, now)) return false;
    if (finding->probe.status == ProbeStatus::NoTaskbar) return true;
    if (finding->probe.status != ProbeStatus::NotFound || finding->probe.has_rect) return false;
    return finding->missing_since && now - *finding->missing_since >= missing_for_gone;
}

std::optional<TrayVisibility> tray_visible_override() {
    const char* value = std::getenv("QRV_TEST_TRAY_VISIBLE");
    if (value == nullptr) return std::nullopt;
    return std::string_view(value) == "1" ? TrayVisibility::Visible : TrayVisibility::Hidden;
}

TrayVisibility tray_visibility(const std::optional<TrayFinding>& finding, WatchClock::time_point now) {
    if (const auto forced = tray_visible_override()) return *forced;
    if (icon_gone_of(finding, now, false)) return TrayVisibility::Hidden;
    if (finding && fresh(*finding, now) && finding->probe.status == ProbeStatus::Found) return TrayVisibility::Visible;
    return TrayVisibility::Unsettled;
}

TrayVisibility tray_visibility(const Tray& tray) { return tray_visibility(tray.latest_finding(), WatchClock::now()); }

}  // namespace harvel::platform::tray

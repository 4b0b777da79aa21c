// The capability from capget, the alarm from /sys/class/rtc, the power
// supplies from /sys/class/power_supply.

#include "platform/power/wake_availability.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/offscreen/offscreen.h"

namespace harvel::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds cache_life{2};

// Asks for the effective set of the calling thread (pid 0). Version 3 returns the capabilities in
// two 32-bit words, hence the array: CAP_WAKE_ALARM is 35, so it is bit 3 of word 1.
bool may_set_alarms() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    return (data[CAP_TO_INDEX(CAP_WAKE_ALARM)].effective & CAP_TO_MASK(CAP_WAKE_ALARM)) != 0;
}

// Without the directory the error_code overload gives an empty range instead of throwing, and the
// answer is false.
bool has_rtc_alarm() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/sys/class/rtc", error)) {
        if (entry.path().filename().string().starts_with("rtc") && fs::exists(entry.path() / "wakealarm", error))
            return true;
    }
    return false;
}

// A file that can't be read gives an empty string, which matches none of the values compared
// below. The newline is dropped, so a sysfs "1" compares equal.
std::string first_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The variable is read once, at the first off-screen call, and later changes to it go unseen. An
// unset or unknown name gives nothing, and the caller then asks the system.
std::optional<WakeAvailability> test_switch() {
    if (!offscreen_mode()) return std::nullopt;
    static const std::optional<std::string> value = [] {
        const char* text = std::getenv("QRV_TEST_WAKE");
        return text ? std::optional<std::string>(text) : std::nullopt;
    }();
    if (!value) return std::nullopt;
    constexpr std::pair<std::string_view, WakeAvailability> names[] = {
        {"timers-off", WakeAvailability::TimersOff},       {"battery-off", WakeAvailability::BatteryOff},
        {"not-on-battery", WakeAvailability::NotOnBattery}, {"needs-admin", WakeAvailability::NeedsAdmin},
        {"no-alarm", WakeAvailability::NoAlarm},           {"mac-admin", WakeAvailability::MacAdmin},
    };
    for (const auto& [name, availability] : names)
        if (*value == name) return availability;
    return std::nullopt;
}

}  // namespace

PowerStatus power_status() {
    PowerStatus status;
    bool mains_online = false;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/sys/class/power_supply", error)) {
        const std::string type = first_line(entry.path() / "type");
        if (type == "Mains" && first_line(entry.path() / "online") == "1") mains_online = true;
        // A battery without a "present" file counts as there. With mains "online" at 0 and a
        // battery present, on_battery is true; with no battery it stays false whatever the mains
        // say.
        if (type == "Battery" && (!fs::exists(entry.path() / "present", error) ||
                                  first_line(entry.path() / "present") == "1"))
            status.has_battery = true;
    }
    status.on_battery = status.has_battery && !mains_online;
    return status;
}

// The capability is checked first, so a computer lacking both it and the alarm answers NeedsAdmin.
// Past both checks the index is 1 from the defaults of PowerStatus, on battery or not, and the
// result is Allowed.
WakeAvailability system_wake_availability() {
    if (!may_set_alarms()) return WakeAvailability::NeedsAdmin;
    if (!has_rtc_alarm()) return WakeAvailability::NoAlarm;
    const PowerStatus status = power_status();
    const std::uint32_t index = status.on_battery ? status.dc_wake_timers : status.ac_wake_timers;
    if (index == 1)
        return status.dc_wake_timers != 1 && status.has_battery ? WakeAvailability::NotOnBattery
                                                                : WakeAvailability::Allowed;
    return status.on_battery ? WakeAvailability::BatteryOff : WakeAvailability::TimersOff;
}

// The lock is held during the check too, so callers arriving together wait and share one answer.
// The steady clock keeps the 2 s right when the wall clock is changed. A test answer is cached
// like a real one.
WakeAvailability wake_availability() {
    static std::mutex mutex;
    static std::optional<std::chrono::steady_clock::time_point> at;
    static WakeAvailability last = WakeAvailability::Allowed;
    const std::lock_guard lock(mutex);
    const auto now = std::chrono::steady_clock::now();
    if (at && now - *at < cache_life) return last;
    const auto chosen = test_switch();
    last = chosen ? *chosen : system_wake_availability();
    at = now;
    return last;
}

}  // namespace harvel::platform

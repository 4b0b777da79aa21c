#pragma once
// Whether this program may wake the computer: Linux has no power-plan
// switch for wake timers, so what decides is the capability CAP_WAKE_ALARM
// (which CLOCK_REALTIME_ALARM timers need; `setcap cap_wake_alarm+ep`
// grants it) and a real-time clock with an alarm. The answer is kept 2 s.

#include <cstdint>

namespace harvel::platform {

enum class WakeAvailability : std::uint8_t {
    TimersOff,
    BatteryOff,
    Allowed,
    NotOnBattery,
    NeedsAdmin,
    NoAlarm,
    MacAdmin,
};

// Both indexes read 1 (allowed): there is no such switch here.
struct PowerStatus {
    std::uint32_t ac_wake_timers = 1;
    std::uint32_t dc_wake_timers = 1;
    bool on_battery = false;
    bool has_battery = false;
};

PowerStatus power_status();

// Off-screen runs take QRV_TEST_WAKE ("needs-admin", "no-alarm", ...).
WakeAvailability wake_availability();

// The same without the cache or the test switch, for the tests.
WakeAvailability system_wake_availability();

}  // namespace harvel::platform

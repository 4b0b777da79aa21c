// What a process of its own may do with the wake alarm, so a test can run
// it with fewer capabilities than its own: "availability" prints the
// system's answer; "arm" sets the alarm 2 s ahead, prints how far ahead
// the kernel holds it, and waits for it to go off.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <thread>

#include "platform/power/wake_availability.h"
#include "platform/power/wake_timer.h"

using namespace harvel::platform;

int main(int argc, char** argv) {
    const std::string_view what = argc > 1 ? argv[1] : "";
    if (what == "availability") {
        switch (system_wake_availability()) {
        case WakeAvailability::NeedsAdmin: std::puts("needs-admin"); break;
        case WakeAvailability::NoAlarm: std::puts("no-alarm"); break;
        case WakeAvailability::Allowed: std::puts("allowed"); break;
        default: std::puts("other"); break;
        }
        return 0;
    }
    if (what == "arm") {
        const std::int64_t at = std::time(nullptr) + 2;
        const auto set = set_wake_timer(WakeAt{.unix_seconds = at, .queue = "probe"});
        if (!set) {
            std::printf("error %s\n", set.error().c_str());
            return 1;
        }
        const auto armed = armed_wake_timer();
        std::printf("armed %lld\n", armed ? static_cast<long long>(*armed - at) : -1000LL);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        return 0;
    }
    return 2;
}

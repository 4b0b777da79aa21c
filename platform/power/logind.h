#pragma once
// The login manager (logind) on the system bus: turning the computer off
// and the inhibitor that keeps it awake. Calls are non-interactive, so
// logind never waits for a password; only root may bypass another
// program's inhibitor, so forcing is the same call. Each call opens its own
// connection and may wait on the bus briefly: call it off the window thread.

#include <expected>
#include <string>
#include <string_view>

namespace harvel::platform {

enum class TurnOff { power_off, hibernate, suspend };

// Nothing, or the bus's error text (logind's refusal in its own words).
std::expected<void, std::string> logind_turn_off(TurnOff action);

// A logind "block" inhibitor for sleep and idle, held while this lives.
class SleepInhibitor {
public:
    static std::expected<SleepInhibitor, std::string> take(std::string_view why);
    SleepInhibitor(SleepInhibitor&& other) noexcept;
    SleepInhibitor& operator=(SleepInhibitor&& other) noexcept;
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;
    ~SleepInhibitor();

private:
    explicit SleepInhibitor(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

}  // namespace harvel::platform

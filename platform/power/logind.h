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

// A logind inhibitor, held while this lives: `what` as logind names it
// ("sleep:idle", "shutdown"), `mode` "block" or "delay".
class Inhibitor {
public:
    static std::expected<Inhibitor, std::string> take(std::string_view what, std::string_view why,
                                                      std::string_view mode);
    Inhibitor(Inhibitor&& other) noexcept;
    Inhibitor& operator=(Inhibitor&& other) noexcept;
    Inhibitor(const Inhibitor&) = delete;
    Inhibitor& operator=(const Inhibitor&) = delete;
    ~Inhibitor();

private:
    explicit Inhibitor(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

}  // namespace harvel::platform

#pragma once
// The portal stand-in of app/tests/desktop_peer on the test's private
// session bus, started with its accent and contrast keys (the stand-in's
// JSON look) and changed while it runs.

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::ui::theme::testing {

// Reached only when something is wrong.
inline constexpr auto stand_in_limit = std::chrono::seconds(30);

template <typename Done>
bool until(Done done) {
    const auto limit = std::chrono::steady_clock::now() + stand_in_limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class PortalStandIn {
public:
    explicit PortalStandIn(const std::string& look) : report_(folder_.path() / "report") {
        std::ofstream(report_.string() + ".look") << look;
        auto child = harvel::testing::ChildProcess::spawn(
            {HARVEL_SYSTEM_PYTHON, HARVEL_DESKTOP_STAND_IN, report_.string()}, folder_.path() / "stand_in.log");
        if (child) child_.emplace(std::move(*child));
        until([this] { return std::filesystem::exists(report_.string() + ".ready") || !child_ || !child_->running(); });
    }
    bool started() const { return std::filesystem::exists(report_.string() + ".ready"); }
    // Dark and light in turn.
    void flip_look() { ::kill(child_->pid(), SIGUSR1); }
    void change_look(const std::string& look) {
        std::ofstream(report_.string() + ".look") << look;
        ::kill(child_->pid(), SIGHUP);
    }

private:
    harvel::testing::TempFolder folder_;
    std::filesystem::path report_;
    std::optional<harvel::testing::ChildProcess> child_;
};

}  // namespace harvel::ui::theme::testing

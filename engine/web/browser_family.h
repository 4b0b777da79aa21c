#pragma once
// The browsers the engine can present itself as, named from a program or a
// desktop file, and the User-Agent a detected browser sends on this
// platform. Links added by hand go with the user's own browser's agent.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harvel::engine {

enum class BrowserFamily : std::uint8_t {
    Chrome,
    Edge,
    Brave,
    Vivaldi,
    Opera,
    Chromium,
    Firefox,
    FirefoxFork,
    Safari,
};

std::string_view family_name(BrowserFamily family);

// "firefox", "msedge", "zen-browser" ...: the name of a program (its file
// stem) or of an application; anything else is none.
std::optional<BrowserFamily> browser_family_from_name(std::string_view name);

struct DetectedBrowser {
    BrowserFamily family = BrowserFamily::Chrome;
    std::optional<std::string> version;  // "128.0.3.1"; none when unknown
};

// The agent such a browser sends from Linux. An unknown version is the
// major release current at `today`: the families ship one every four weeks.
std::string browser_agent(const DetectedBrowser& browser,
                          std::chrono::sys_days today =
                              std::chrono::floor<std::chrono::days>(
                                  std::chrono::system_clock::now()));

}  // namespace harvel::engine

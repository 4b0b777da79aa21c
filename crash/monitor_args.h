#pragma once
// The command line that makes this process the crash monitor:
// "--crash-monitor" and the socket, "--data" and the data folder, "--parent"
// and the application's process id. Each switch counts at its first exact
// occurrence, wherever it stands; anything less is an ordinary start.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace harvel::crash {

struct MonitorArgs {
    std::string socket;          // copied unchanged
    std::filesystem::path data;  // neither made absolute nor checked
    std::uint32_t parent = 0;

    bool operator==(const MonitorArgs&) const = default;
};

inline constexpr std::string_view monitor_switch = "--crash-monitor";
inline constexpr std::string_view data_switch = "--data";
inline constexpr std::string_view parent_switch = "--parent";

// `args` is the whole argument list, the program's path first. None when a
// switch or its value is missing or the process id is no unsigned 32-bit
// decimal number.
std::optional<MonitorArgs> parse_monitor_args(std::span<const std::string> args);

}  // namespace harvel::crash

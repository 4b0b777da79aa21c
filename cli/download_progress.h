#pragma once
// What the progress loop of `get` and `resume` shows of a download each
// pass: the smoothed speed, the plain progress line and the JSON event.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/download.h"

namespace harvel::cli {

// The shown speed, smoothed over the passes so one slow or fast half
// second does not make the number jump.
class SpeedGauge {
public:
    using Clock = std::chrono::steady_clock;

    explicit SpeedGauge(Clock::time_point start) : previous_(start) {}

    // Takes the downloaded count at `now` and gives the new shown speed in
    // bytes per second: the first measured rate as it is, later rates
    // weighted 0.3 against 0.7 of what was shown.
    double measure(std::uint64_t downloaded, Clock::time_point now);

private:
    Clock::time_point previous_;
    std::uint64_t previous_bytes_ = 0;
    double shown_ = 0;
};

struct ProgressFigures {
    std::uint64_t downloaded = 0;
    std::optional<std::uint64_t> size;  // none while unknown
    std::uint64_t speed = 0;            // whole bytes per second
    std::size_t connections = 0;        // receiving now
    std::size_t segments = 0;
};

ProgressFigures progress_figures(const engine::DownloadSnapshot& snapshot, double shown_speed);

// Bytes as "{:.2} MB" (MiB, as the rest of the program counts them).
std::string megabytes(std::uint64_t bytes);

// "\r", the percentage when the size is known, downloaded / size, speed,
// connections and segments; trailing blanks wipe what a longer line left.
std::string progress_line(const ProgressFigures& figures);
nlohmann::json progress_event(const ProgressFigures& figures);

}  // namespace harvel::cli

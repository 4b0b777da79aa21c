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

    // `newest_weight` 1: the speed of the last pass alone.
    explicit SpeedGauge(Clock::time_point start, double newest_weight = 0.3)
        : previous_(start), newest_weight_(newest_weight) {}

    // Takes the downloaded count at `now` and gives the new shown speed in
    // bytes per second: the first measured rate as it is, later rates
    // weighted `newest_weight` (0.3) against the rest of what was shown.
    double measure(std::uint64_t downloaded, Clock::time_point now);

private:
    Clock::time_point previous_;
    double newest_weight_;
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

// Whole bytes per second: nothing below zero or not a number, the top
// of the range for anything beyond it.
std::uint64_t whole_speed(double speed);

// "{:5.1}% " of `size` (0 % for a size of 0).
std::string percentage(std::uint64_t downloaded, std::uint64_t size);

// "\r", the percentage when the size is known, downloaded / size, speed,
// connections and segments; trailing blanks wipe what a longer line left.
std::string progress_line(const ProgressFigures& figures);
nlohmann::json progress_event(const ProgressFigures& figures);

}  // namespace harvel::cli

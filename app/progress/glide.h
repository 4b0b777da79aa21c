#pragma once
// The progress a download's own window shows glides between the engine's
// snapshots: each change starts a glide from what was shown towards the new
// value, lasting 1.25 times the last interval (0.05 to 0.5 s), so the bar
// arrives about when the next snapshot comes. Pure over the values seen,
// the frame times and the pixels per point; the window only asks for the
// timed repaint `glide_repaint` answers.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/transfer/segment.h"

namespace harvel::app::progress {

struct GlideSegment {
    std::uint64_t start = 0;
    std::uint64_t done = 0;
    bool operator==(const GlideSegment&) const = default;
};

struct ProgressGlide {
    std::vector<GlideSegment> segments;       // as last seen
    std::vector<double> segment_start_shown;  // each one's shown done when it last changed
    std::uint64_t target = 0;                 // the row's downloaded as last seen
    double start_shown = 0;
    double changed_at = 0;  // seconds of the frame clock
    double glide = 0;       // seconds
    double rate = 0;        // bytes per second
    bool gliding = false;   // set on the first frame
};

struct GlideShown {
    double downloaded = 0;
    std::vector<double> segments;  // shown done counts, in the order seen
    double moving_rate = 0;        // bytes per second, 0 once settled
};

// The snapshot's segments as (start, done); none gives one segment of all
// that was downloaded.
std::vector<GlideSegment> seen_segments(std::span<const engine::SavedSegment> snapshot, std::uint64_t downloaded);

// One frame's values seen at `now`; a Complete row shows them exactly.
void follow(ProgressGlide& glide, double now, std::uint64_t downloaded, std::vector<GlideSegment> seen,
            bool complete);

GlideShown shown_at(const ProgressGlide& glide, double now);

// The shown fraction, never above the real one; 0 without a known size.
double shown_fraction(double shown_downloaded, std::optional<std::uint64_t> size, std::uint64_t downloaded);

// The repaint a moving bar needs: when it moves more than one physical
// pixel of its 511 points per quarter second, after the time one pixel
// takes, but never sooner than 80 ms (40 ms while the main window is
// hidden); none otherwise.
struct RepaintFacts {
    bool live = false;
    bool minimized = false;
    std::optional<std::uint64_t> size;
    double moving_rate = 0;
    double pixels_per_point = 1;
    bool main_visible = true;
};
std::optional<std::chrono::milliseconds> glide_repaint(const RepaintFacts& facts);

}  // namespace harvel::app::progress

/*
 * Smooths a download's progress between reports by gliding the shown byte counts towards the
 * latest ones. `follow` takes each report and starts a glide from what is on show at that moment;
 * `shown_at` reads the glide at a given time without changing it. `segments` and
 * `segment_start_shown` run in parallel by index and must be replaced together. The resulting rate
 * feeds `glide_repaint`, which picks the delay to the next repaint.
 */
#include "app/progress/glide.h"

#include <algorithm>
#include <cmath>

namespace harvel::app::progress {
namespace {

// A glide of zero length counts as finished, which also avoids dividing by zero.
double part_of(const ProgressGlide& glide, double now) {
    if (glide.glide <= 0) return 1;
    return std::clamp((now - glide.changed_at) / glide.glide, 0.0, 1.0);
}

double between(double from, double to, double part) { return from + (to - from) * part; }

}  // namespace

std::vector<GlideSegment> seen_segments(std::span<const engine::SavedSegment> snapshot, std::uint64_t downloaded) {
    if (snapshot.empty()) return {{.start = 0, .done = downloaded}};
    std::vector<GlideSegment> seen;
    seen.reserve(snapshot.size());
    for (const auto& segment : snapshot) {
        // A cursor at or before its start counts as nothing done, without calling `done()`.
        seen.push_back({.start = segment.start, .done = segment.cursor > segment.start ? segment.done() : 0});
    }
    return seen;
}

void follow(ProgressGlide& glide, double now, std::uint64_t downloaded, std::vector<GlideSegment> seen,
            bool complete) {
    // The first report and a completed download are shown at once, with no glide.
    if (!glide.gliding || complete) {
        glide.gliding = true;
        glide.changed_at = now;
        glide.glide = 0;
        glide.rate = 0;
        glide.start_shown = static_cast<double>(downloaded);
        glide.segment_start_shown.clear();
        for (const auto& segment : seen) glide.segment_start_shown.push_back(static_cast<double>(segment.done));
        glide.segments = std::move(seen);
        glide.target = downloaded;
        return;
    }
    // A repeated report must leave the running glide alone; restarting it would reset
    // `changed_at`, from which the next glide's length is measured.
    if (downloaded == glide.target && seen == glide.segments) return;
    // Has to be taken before the fields below are overwritten, as it places the old glide at
    // `now`.
    const double w = part_of(glide, now);
    std::vector<double> starts;
    starts.reserve(seen.size());
    for (const auto& segment : seen) {
        double from = 0;  // a split starts at its own start
        for (std::size_t i = 0; i < glide.segments.size(); ++i) {
            // Segments are matched by start offset, since their indexes can shift. The cap below
            // keeps the shown count from exceeding the reported one.
            if (glide.segments[i].start != segment.start) continue;
            from = std::min(between(glide.segment_start_shown[i], static_cast<double>(glide.segments[i].done), w),
                            static_cast<double>(segment.done));
            break;
        }
        starts.push_back(from);
    }
    glide.start_shown = std::min(between(glide.start_shown, static_cast<double>(glide.target), w),
                                 static_cast<double>(downloaded));
    // Slightly longer than the gap between reports, so steady ones arrive before the glide ends:
    // 0.2 s apart gives 0.25 s, 1 s apart is cut to 0.5 s.
    glide.glide = std::clamp(1.25 * (now - glide.changed_at), 0.05, 0.5);
    glide.rate = (static_cast<double>(downloaded) - glide.start_shown) / glide.glide;
    glide.changed_at = now;
    glide.segment_start_shown = std::move(starts);
    glide.segments = std::move(seen);
    glide.target = downloaded;
}

GlideShown shown_at(const ProgressGlide& glide, double now) {
    const double f = part_of(glide, now);
    // The rate is held for at least a second after the last change, even when the glide has
    // already ended.
    GlideShown shown{.downloaded = between(glide.start_shown, static_cast<double>(glide.target), f),
                     .segments = {},
                     .moving_rate = f < 1 || now - glide.changed_at < 1 ? glide.rate : 0};
    for (std::size_t i = 0; i < glide.segments.size(); ++i) {
        shown.segments.push_back(between(glide.segment_start_shown[i], static_cast<double>(glide.segments[i].done), f));
    }
    return shown;
}

double shown_fraction(double shown_downloaded, std::optional<std::uint64_t> size, std::uint64_t downloaded) {
    if (!size || *size == 0) return 0;
    const double whole = static_cast<double>(*size);
    const double shown = std::clamp(shown_downloaded / whole, 0.0, 1.0);
    const double real = static_cast<double>(downloaded) / whole;
    // The bar never runs ahead of the bytes really downloaded.
    return std::isnan(real) ? shown : std::min(shown, real);
}

std::optional<std::chrono::milliseconds> glide_repaint(const RepaintFacts& facts) {
    if (!facts.live || facts.minimized || !facts.size || *facts.size == 0 || !(facts.moving_rate > 0)) {
        return std::nullopt;
    }
    // At 2 pixels per point and 1% of the size a second this is 10.22 pixels a second, so about 98
    // ms per pixel. At 4 pixels a second or slower no repaint is asked for.
    const double pixels_per_second =
        facts.pixels_per_point * (facts.moving_rate / static_cast<double>(*facts.size)) * 511;
    const double per_pixel = 1 / pixels_per_second;
    if (!(per_pixel < 0.25)) return std::nullopt;
    const double floor = facts.main_visible ? 0.080 : 0.040;
    return std::chrono::milliseconds(std::lround(std::max(per_pixel, floor) * 1000));
}

}  // namespace harvel::app::progress

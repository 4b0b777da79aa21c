/*
 * Turns yt-dlp's progress lines, which count each format from zero, into one running amount for
 * the whole download. Bytes of formats already over gather in finished_, the current one lives in
 * downloaded_ and size_, and the status shows the sum. The format id on a line, matched against
 * the requested choice, tells when the next part begins. From the updated counts total_for then
 * derives a total that keeps the shown share from jumping back where it can.
 */
#include "tools/videojob/progress_tracker.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/naming/unicode_text.h"
#include "tools/video/saturating.h"

namespace harvel::tools {
namespace {

constexpr std::uint64_t most_bytes = std::numeric_limits<std::uint64_t>::max();

// Compares with the room left, because a + b would already have wrapped; a sum too large stays at
// the maximum.
std::uint64_t add_held(std::uint64_t a, std::uint64_t b) { return b > most_bytes - a ? most_bytes : a + b; }

std::uint64_t rounded_u64(double value) { return saturating_u64(std::round(value)); }

// A decimal number, fraction and exponent allowed; yt-dlp's "NA" is none.
std::optional<double> progress_number(std::string_view piece) {
    double value = 0;
    const char* end = piece.data() + piece.size();
    const auto [stop, error] = std::from_chars(piece.data(), end, value, std::chars_format::general);
    // The whole piece must be a number, so "12abc" is refused rather than read as 12.
    if (error != std::errc() || stop != end || piece.empty()) return std::nullopt;
    return value;
}

// At most five pieces at single spaces; the fifth keeps any further spaces.
std::vector<std::string_view> progress_pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    // "1024 NA 4096 512.5 137" gives downloaded, total, estimate, speed and format id. Two spaces
    // in a row make an empty piece, which later counts as no number.
    while (pieces.size() < 4) {
        const std::size_t space = text.find(' ');
        if (space == std::string_view::npos) break;
        pieces.push_back(text.substr(0, space));
        text.remove_prefix(space + 1);
    }
    pieces.push_back(text);
    return pieces;
}

std::size_t part_count(std::string_view requested) {
    return static_cast<std::size_t>(std::ranges::count(requested, '+')) + 1;
}

// The id must end where the text ends or at a space, so "137" fits "137 1920x1080" but not "1370".
bool begins_with_format(std::string_view text, std::string_view format) {
    return text.starts_with(format) && (text.size() == format.size() || text[format.size()] == ' ');
}

}  // namespace

// Looks at the first word alone: "137+140 1920x1080" is merged, while a plus further back does not
// count.
bool is_merged_format(std::string_view choice) {
    const std::string_view trimmed = engine::trim_white_space(choice);
    const std::size_t end = trimmed.find_first_of(" \t\r\n");
    return trimmed.substr(0, end).find('+') != std::string_view::npos;
}

// An expected size of 0 is treated like none.
ProgressTracker::ProgressTracker(std::optional<std::uint64_t> expected_size)
    : expected_known_(expected_size.value_or(0) != 0), expected_(expected_size.value_or(0)) {}

void ProgressTracker::set_requested(std::string_view text) {
    const std::string_view trimmed = engine::trim_white_space(text);
    requested_ = trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
}

// With "137+140 1920x1080" requested, "137" and "140" are each a Part and "137+140" is the Whole.
// The parts are tried first, so a single "18 640x360" makes "18" a Part as well.
ProgressTracker::Match ProgressTracker::match(std::string_view format) const {
    if (!requested_ || format.empty() || format == "NA") return Match::None;
    for (std::string_view rest = *requested_;;) {
        const std::size_t plus = rest.find('+');
        if (begins_with_format(rest.substr(0, plus), format)) return Match::Part;
        if (plus == std::string_view::npos) break;
        rest.remove_prefix(plus + 1);
    }
    return begins_with_format(*requested_, format) ? Match::Whole : Match::None;
}

// The counted format is over: its bytes move to the finished ones.
void ProgressTracker::finish_current() {
    // The larger value counts: a format that ended short of its announced size is booked in full,
    // one that ran past it with the bytes that came.
    finished_ = add_held(finished_, std::max(size_, downloaded_));
    size_ = 0;
    downloaded_ = 0;
    if (!expected_known_) ratio_ = 0;
}

void ProgressTracker::on_progress(std::string_view text, VideoStatus& status) {
    const auto pieces = progress_pieces(engine::trim_white_space(text));
    const auto number = [&](std::size_t i) {
        return i < pieces.size() && i < 4 ? progress_number(pieces[i]) : std::nullopt;
    };
    const std::uint64_t d = number(0) ? saturating_u64(*number(0)) : 0;
    const auto total = pieces.size() >= 2 ? number(1) : std::nullopt;
    const auto estimate = pieces.size() >= 3 ? number(2) : std::nullopt;
    const auto new_size = total ? total : estimate;
    // An estimate no higher than the bytes already here, say 4096 at 5000, is useless as a total.
    const bool estimate_low = !total && estimate && saturating_u64(*estimate) <= d;
    const std::string_view format = pieces.size() == 5 ? engine::trim_white_space(pieces[4]) : std::string_view();

    const Match matched = match(format);
    std::uint64_t value = d;
    if (matched != Match::None) {
        if (current_ == format) {
            // Within one format the count never goes back, even if yt-dlp reports less than
            // before.
            value = std::max(d, downloaded_);
        } else {
            // Bytes counted before the first matched id are dropped here, not booked as a finished
            // format, so they are not counted twice.
            if (na_mode_) {
                finished_ = size_ = downloaded_ = 0;
                ratio_ = 0;
            } else if (current_ || downloaded_ != 0) {
                finish_current();
            }
            if (matched == Match::Whole) single_ = true;
            if (matched == Match::Part) ++count_;
            current_ = std::string(format);
            na_mode_ = false;
        }
    } else {
        // Without a usable id a falling count is the only sign of a new format: 9000 followed by
        // 1000 books the 9000 and shows 10000.
        if (d < downloaded_) finish_current();
        na_mode_ = na_mode_ && format == "NA";
    }
    downloaded_ = value;
    // Set after any finish_current, so that the new size is not booked for the format before. A
    // line without a size keeps the known one.
    if (new_size) size_ = saturating_u64(*new_size);
    const std::uint64_t sum = add_held(finished_, downloaded_);
    status.downloaded = sum;
    status.speed = number(3).value_or(0);
    status.total = total_for(sum, estimate_low, matched);
    // yt-dlp's estimate of a stream in fragments is its bit rate times its
    // length: the total is a guess until a line gives the real one.
    status.total_estimated = status.total.has_value() && !total;
}

std::optional<std::uint64_t> ProgressTracker::total_for(std::uint64_t sum, bool estimate_low, Match matched) {
    if (size_ == 0 && !expected_known_) return std::nullopt;
    if (estimate_low) {
        if (ratio_ <= 0) return std::nullopt;
        // Holds the last share: 5000 bytes at a ratio of 0.5 give 10000. At least one byte more
        // than the sum keeps the download from looking complete.
        return std::max(rounded_u64(static_cast<double>(sum) / ratio_), add_held(sum, 1));
    }
    std::uint64_t t = add_held(finished_, std::max(size_, downloaded_));
    // While requested parts are still to come, the sizes seen so far cover only some of the
    // download, so the expected size serves as the lower bound below.
    const bool parts_unseen =
        !single_ && (!requested_ || count_ < part_count(*requested_) || size_ == 0);
    if (expected_known_ && (matched == Match::None || (single_ && size_ == 0) || parts_unseen)) {
        t = std::max(t, expected_);
    }
    if (t == 0) return std::nullopt;
    // Capped below 1, so a first part that is complete does not fix the share at its end.
    const double r = std::min(static_cast<double>(sum) / static_cast<double>(t), 0.999);
    if (r >= ratio_) {
        ratio_ = r;
        return t;
    }
    // The total grew faster than the bytes, so a smaller one is shown to hold the share: at a
    // ratio of 0.5, 600 of 2000 bytes gives 1200.
    return std::max(rounded_u64(static_cast<double>(sum) / ratio_), std::min(t, add_held(sum, 1)));
}

}  // namespace harvel::tools

// One pass's progress figures and their two forms: the speed smoothed over
// the passes, the carriage-return line and the JSON progress event.

#include "cli/download_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "i18n/format_named.h"
#include "i18n/size_texts.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::cli {
namespace {

// Two passes closer than this would give a rate out of all proportion.
constexpr double shortest_pass_seconds = 0.001;
}  // namespace

std::uint64_t whole_speed(double speed) {
    if (!(speed > 0)) return 0;  // also NaN
    // 2^64 is exact as a double; every double below it fits.
    if (speed >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    // The cast drops the fraction, so 1536.9 gives 1536. Converting a double outside the target's
    // range is undefined behaviour, so both checks above must stay in front of it.
    return static_cast<std::uint64_t>(speed);
}

std::string percentage(std::uint64_t downloaded, std::uint64_t size) {
    // A size of 0 is divided as 1, so 0 of 0 bytes gives 0 instead of NaN.
    const double whole = static_cast<double>(std::max<std::uint64_t>(size, 1));
    std::string text = i18n::format_percent(static_cast<double>(downloaded) / whole, 1);
    // Right-aligned in six characters, so the sizes after it stand still.
    const auto characters = std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; });
    // The count skips UTF-8 continuation bytes, so a multi-byte character takes one column. A text
    // of four characters gets two blanks. Without the check, a text of seven would turn 6 - 7 into
    // a huge unsigned count.
    if (characters < 6) text.insert(0, static_cast<std::size_t>(6 - characters), ' ');
    return text + " ";
}

double SpeedGauge::measure(std::uint64_t downloaded, Clock::time_point now) {
    // The first pass can come almost at the start time. 500 bytes after 0.0001 s are divided by
    // 0.001 s, giving 500000 instead of 5000000, and an elapsed time of zero never divides.
    const double elapsed =
        std::max(std::chrono::duration<double>(now - previous_).count(), shortest_pass_seconds);
    // A count that has fallen adds nothing; the plain unsigned subtraction would wrap to an
    // enormous rate.
    const std::uint64_t added = downloaded > previous_bytes_ ? downloaded - previous_bytes_ : 0;
    const double rate = static_cast<double>(added) / elapsed;
    // Zero doubles as the mark for nothing shown yet, so passes before the first byte don't dilute
    // the first real rate. With weight 0.3, a shown 1000 and a new rate of 2000 give 600 + 700 =
    // 1300; a stalled pass then gives 910.
    shown_ = shown_ == 0 ? rate : newest_weight_ * rate + (1 - newest_weight_) * shown_;
    previous_ = now;
    // Stored even when the count fell, so the next pass measures from the lower figure.
    previous_bytes_ = downloaded;
    return shown_;
}

ProgressFigures progress_figures(const engine::DownloadSnapshot& snapshot, double shown_speed) {
    ProgressFigures figures;
    figures.downloaded = snapshot.downloaded;
    figures.size = snapshot.size;
    figures.speed = whole_speed(shown_speed);
    // Connections in any other state are left out, so this can be lower than the number of entries
    // in the snapshot.
    figures.connections = static_cast<std::size_t>(
        std::ranges::count_if(snapshot.connections, [](const engine::ConnectionInfo& connection) {
            return connection.state.is<engine::ConnectionState::Receiving>();
        }));
    figures.segments = snapshot.segments.size();
    return figures;
}

std::string progress_line(const ProgressFigures& figures) {
    std::string line = "\r";
    if (figures.size) line += percentage(figures.downloaded, *figures.size);
    line += i18n::size_text(figures.downloaded) + " / " +
            (figures.size ? i18n::size_text(*figures.size) : "?");
    line += "  " + i18n::speed_text(static_cast<double>(figures.speed));
    line += "  " + i18n::format_named(i18n::tr("conns {connections}  segs {segments}"),
                                      {{"connections", i18n::format_integer(figures.connections)},
                                       {"segments", i18n::format_integer(figures.segments)}});
    line += "   ";
    return line;
}

nlohmann::json progress_event(const ProgressFigures& figures) {
    nlohmann::json event = {
        {"event", "progress"},
        {"connections", figures.connections},
        {"downloaded", figures.downloaded},
        {"segments", figures.segments},
        {"size", nullptr},
        {"speed", figures.speed},
    };
    // Until the size is known the key stays in the event as null, so a reader finds the same keys
    // in each event.
    if (figures.size) event["size"] = *figures.size;
    return event;
}

}  // namespace harvel::cli

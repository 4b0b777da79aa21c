/*
 * Turns a torrent snapshot, or the state of a magnet link's look-up, into either a terminal line
 * or a JSON object. The functions keep no state and print nothing; the caller supplies the speed
 * and writes the result. The lines go through translation and unit formatting, while the JSON
 * keeps fixed English words and plain byte counts, so a change of language leaves it alone.
 */
#include "cli/torrent_progress.h"

#include <array>

#include "i18n/format_named.h"
#include "i18n/size_texts.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::cli {
namespace {

std::string peers_text(std::uint64_t connected, std::uint64_t known) {
    return i18n::format_named(i18n::tr("peers {connected}/{known}"),
                              {{"connected", i18n::format_integer(connected)}, {"known", i18n::format_integer(known)}}) +
           "      ";
}

// The phase as a person reads it; torrent_phase_word is the --json word.
std::string torrent_phase_text(std::uint8_t phase) {
    // The numbers have to keep step with the order of the words in torrent_phase_word: 2 is
    // Finished in both. A number past 3 reads as an error.
    switch (phase) {
        case 0: return i18n::tr("Checking");
        case 1: return i18n::tr("Downloading");
        case 2: return i18n::tr("Finished");
        case 3: return i18n::tr("Paused");
        default: return i18n::tr("Error");
    }
}

}  // namespace

std::string_view torrent_phase_word(std::uint8_t phase) {
    static constexpr std::array<std::string_view, 5> words{"Checking", "Downloading", "Finished", "Paused", "Error"};
    // The last word also serves numbers past the table: 4 and 200 both give "Error". The views
    // point at string literals, so they stay valid after the call.
    return phase < words.size() ? words[phase] : words[4];
}

std::string torrent_progress_line(const torrent::TorrentSnapshot& snapshot, double speed) {
    return "\r" + torrent_phase_text(snapshot.phase) + " " +
           percentage(snapshot.have_bytes, snapshot.total_bytes) +
           i18n::size_text(snapshot.have_bytes) + " / " + i18n::size_text(snapshot.total_bytes) +
           "  " + i18n::speed_text(static_cast<double>(whole_speed(speed))) + "  " +
           peers_text(snapshot.live_peers, snapshot.known_peers);
}

nlohmann::json torrent_progress_event(const torrent::TorrentSnapshot& snapshot, double speed) {
    return {{"event", "progress"},
            {"phase", torrent_phase_word(snapshot.phase)},
            {"downloaded", snapshot.have_bytes},
            {"size", snapshot.total_bytes},
            {"speed", whole_speed(speed)},
            {"peers", snapshot.live_peers},
            {"peers_seen", snapshot.known_peers}};
}

std::string lookup_progress_line(const torrent::MetadataLookupProgress& progress) {
    return "\r" + i18n::tr("Getting the file list...") + "  " +
           peers_text(progress.connected_peers, progress.found_peers);
}

nlohmann::json lookup_progress_event(const torrent::MetadataLookupProgress& progress) {
    return {{"event", "looking"}, {"peers", progress.connected_peers}, {"peers_seen", progress.found_peers}};
}

}  // namespace harvel::cli

/*
 * Sorts the typed lines into accepted addresses, lines that are no tracker address and local
 * trackers, then returns either the whole accepted list or one message. A single refused line is
 * enough to withhold the list. The lines are views into the caller's text until they are accepted
 * or joined into the message.
 */
#include "app/dialogs/add_trackers_form.h"

#include <algorithm>

#include "engine/naming/unicode_text.h"
#include "engine/url.h"
#include "i18n/bidi.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "torrent/trackers/tracker_url.h"

namespace harvel::app {
namespace {

// Looks only at the scheme and at whether there is a host; whether the host is a local one is left
// to tracker_url_ok.
bool tracker_scheme(std::string_view line) {
    const auto address = engine::Url::parse(line);
    if (!address || address->host().empty()) return false;
    // The parsed scheme is lower case: the typed one must be exactly it.
    const std::string_view typed = line.substr(0, line.find(':'));
    return (typed == "udp" || typed == "http" || typed == "https") && typed == address->scheme();
}

// Every refused line of one reason in one sentence, the addresses kept
// apart from the sentence's direction.
std::string refusal(const std::string& pattern, const std::vector<std::string_view>& lines) {
    std::string joined;
    for (const std::string_view line : lines) {
        if (!joined.empty()) joined += ", ";
        joined += line;
    }
    return i18n::format_named(pattern, {{"line", i18n::isolate_ltr(joined)}});
}

}  // namespace

std::expected<std::vector<std::string>, std::string> check_tracker_lines(std::string_view text) {
    std::vector<std::string> accepted;
    std::vector<std::string_view> not_trackers;
    std::vector<std::string_view> local;
    std::size_t start = 0;
    // `<=` lets the piece after the last line break have its turn, even an empty one. For "a\nb",
    // of size 3, the pieces start at 0 and 2; then `start` becomes 4 and the loop ends.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = engine::trim_white_space(text.substr(start, end - start));
        start = end + 1;
        if (line.empty()) continue;
        // Tested first, so that a malformed line is reported as such and not as a local tracker.
        if (!tracker_scheme(line)) {
            not_trackers.push_back(line);
        } else if (!torrent::tracker_url_ok(line, false)) {
            local.push_back(line);
        } else if (std::ranges::find(accepted, line) == accepted.end()) {
            // Copied, since the result may outlive `text`. Repeats are found by exact text after
            // trimming, and the first one keeps its place.
            accepted.emplace_back(line);
        }
    }
    // Every line refused is named, so that one correction mends them all.
    std::string refused;
    if (!not_trackers.empty()) {
        refused = refusal(i18n::tr_n(not_trackers.size(), "Not a tracker address: {line}", "Not tracker addresses: {line}"),
                          not_trackers);
    }
    if (!local.empty()) {
        if (!refused.empty()) refused += " ";
        refused += refusal(i18n::tr_n(local.size(), "A tracker on this computer or the local network is never contacted: {line}",
                                      "Trackers on this computer or the local network are never contacted: {line}"),
                           local);
    }
    if (!refused.empty()) return std::unexpected(refused);
    // Reached with nothing accepted only when every line was blank, because refused lines have
    // returned above.
    if (accepted.empty()) return std::unexpected(i18n::tr("Enter a tracker's address, one a line"));
    return accepted;
}

}  // namespace harvel::app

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

bool tracker_scheme(std::string_view line) {
    const auto address = engine::Url::parse(line);
    if (!address || address->host().empty()) return false;
    // The parsed scheme is lower case: the typed one must be exactly it.
    const std::string_view typed = line.substr(0, line.find(':'));
    return (typed == "udp" || typed == "http" || typed == "https") && typed == address->scheme();
}

std::string refusal(std::string_view pattern, std::string_view line) {
    return i18n::format_named(i18n::tr(pattern), {{"line", i18n::isolate_ltr(line)}});
}

}  // namespace

std::expected<std::vector<std::string>, std::string> check_tracker_lines(std::string_view text) {
    std::vector<std::string> accepted;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = engine::trim_white_space(text.substr(start, end - start));
        start = end + 1;
        if (line.empty()) continue;
        if (!tracker_scheme(line)) return std::unexpected(refusal("Not a tracker address: {line}", line));
        if (!torrent::tracker_url_ok(line, false)) {
            return std::unexpected(
                refusal("A tracker on this computer or the local network is never contacted: {line}", line));
        }
        if (std::ranges::find(accepted, line) == accepted.end()) accepted.emplace_back(line);
    }
    if (accepted.empty()) return std::unexpected(i18n::tr("Enter a tracker's address, one a line"));
    return accepted;
}

}  // namespace harvel::app

// The reasons' three texts in one table, in the reasons' order.

#include "ipc/capture/capture_rules.h"

#include <array>

#include "ipc/capture/capture_defaults.h"
#include "ipc/file_type_lists.h"

namespace harvel::ipc {

namespace {

// The views point at string literals, so the texts handed out by the functions below stay valid
// for the whole run.
struct ReasonTexts {
    std::string_view name;
    std::string_view word;
    std::string_view text;
};

// A row's position is its reason's number in `CaptureReason`. Both lookups rest on this, so a new
// reason needs its row at the same place and a larger array size.
constexpr std::array<ReasonTexts, 7> reasons{{
    {"IntegrationOff", "integration-off", "Options > General > Use advanced browser integration is off"},
    {"Browser", "browser",
     "the browser is unticked in Options > General > Capture downloads from the following browsers"},
    {"FileType", "file-type", "its type isn't in Options > File types"},
    {"Site", "site",
     "its site, or the page it came from, is in Options > File types > Don't start downloading automatically "
     "from the following sites"},
    {"Address", "address", "its address is in Options > File types > Edit list (addresses left to the browser)"},
    {"Small", "small", "it is smaller than Options > File types > Don't take files smaller than"},
    {"Torrents", "torrents",
     "it is a .torrent and Tasks > Torrent settings > Open magnet links and .torrent files with Harvel is off"},
}};

// The index is not checked; the reason must be one of the enumerators.
const ReasonTexts& texts_of(CaptureReason reason) { return reasons[static_cast<std::size_t>(reason)]; }

}  // namespace

// The other settings keep their initial values from the struct: integration on, no size limit,
// torrents undecided, and an empty browser list, which leaves no browser unticked.
CaptureRules default_capture_rules() {
    CaptureRules rules;
    rules.auto_types = std::string(default_auto_types);
    rules.excluded_sites = std::string(default_excluded_sites);
    return rules;
}

std::string_view reason_name(CaptureReason reason) { return texts_of(reason).name; }
std::string_view reason_word(CaptureReason reason) { return texts_of(reason).word; }
std::string_view reason_text(CaptureReason reason) { return texts_of(reason).text; }

// The reverse lookup turns the row found back into the enumerator: "site" stands in row 3, which
// is Site. An unknown word, or one in another letter case, gives none.
std::optional<CaptureReason> reason_from_word(std::string_view word) {
    for (std::size_t at = 0; at < reasons.size(); ++at) {
        if (reasons[at].word == word) return static_cast<CaptureReason>(at);
    }
    return std::nullopt;
}

}  // namespace harvel::ipc

#pragma once
// What `App::open_link_grabber` hands to the link grabber: the links as
// its entries, which of them the list already holds, and the label they
// are shown under ("Dropped links", a list file's name). The grabber's
// window is not part of this build: the App keeps a replaceable sink for
// them, as it does for torrents.

#include <string>
#include <vector>

#include "app/helpers/grabber_entries.h"

namespace harvel::app {

struct GrabberHandOver {
    std::string label;
    std::vector<GrabberEntry> entries;
    std::vector<bool> in_list;  // one per entry

    bool operator==(const GrabberHandOver&) const = default;
};

}  // namespace harvel::app

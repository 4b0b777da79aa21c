// A plain scan: the lists hold a dozen names.

#include "model/store/browser_list.h"

#include <algorithm>

namespace harvel::model::store {

void add_missing_browsers(std::vector<BrowserEntry>& browsers, std::span<const BrowserEntry> known) {
    for (const BrowserEntry& entry : known) {
        const std::string& name = std::get<0>(entry);
        const bool present = std::ranges::any_of(browsers, [&](const BrowserEntry& e) { return std::get<0>(e) == name; });
        if (!present) browsers.emplace_back(name, true);
    }
}

void drop_browsers(std::vector<BrowserEntry>& browsers, std::span<const std::string_view> gone) {
    std::erase_if(browsers, [&](const BrowserEntry& e) { return std::ranges::find(gone, std::get<0>(e)) != gone.end(); });
}

}  // namespace harvel::model::store

// Links on their way to the link grabber: made its entries, marked when
// the list already holds their address (compared under the links' own
// key, so a fragment or the host's case makes no difference), and handed
// to the sink that stands for the grabber's window.

#include <unordered_set>

#include "app/core/app.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "model/transfer/link_keys.h"

namespace harvel::app {
namespace {

GrabberEntry entry_of(const model::transfer::FoundLink& link) {
    GrabberEntry entry;
    entry.address = link.url;
    entry.page = link.referer;
    entry.cookies = link.cookies;
    entry.user_agent = link.user_agent;
    entry.package = link.package;
    entry.private_window = link.private_window;
    entry.from_click_and_load = link.from_click_and_load;
    return entry;
}

}  // namespace

void App::open_link_grabber(const std::vector<model::transfer::FoundLink>& links, std::string label) {
    std::unordered_set<std::string> listed;
    for (const model::Item& row : items) listed.insert(model::transfer::seen_key(row.url.text()));
    GrabberHandOver hand_over{std::move(label), {}, {}};
    for (const model::transfer::FoundLink& link : links) {
        hand_over.entries.push_back(entry_of(link));
        hand_over.in_list.push_back(listed.contains(model::transfer::seen_key(link.url)));
    }
    if (link_grabber_sink) {
        link_grabber_sink(*this, std::move(hand_over));
        return;
    }
    logging::logger("harvel::app")
        ->warn("link grabber: not in this build: {} links under \"{}\" not shown", hand_over.entries.size(),
               hand_over.label);
    push_notice(i18n::tr("Link grabber"), i18n::tr("This is not available in this build yet"));
}

}  // namespace harvel::app

/*
 * Gathers the parts of a page's links into one request. Each call first drops the pages that went
 * quiet, then files the part under its page, then drops the pages quiet longest until the bounds
 * hold, and answers whether the page is complete, still waiting or rejected. The pages live in the
 * caller's vector and there is no lock here, so calls on one vector must not overlap.
 */
#include "app/grabber/link_parts.h"

#include <algorithm>
#include <iterator>

#include "logging/logger.h"

namespace harvel::app {
namespace {

auto log() { return logging::logger("harvel::linkparts"); }

// A part that came with no links still counts: its slot holds an empty list, not nothing.
std::size_t filled(const PendingLinks& page) {
    return static_cast<std::size_t>(std::ranges::count_if(page.slots, [](const auto& slot) { return slot.has_value(); }));
}

struct Held {
    std::size_t links = 0;
    std::size_t bytes = 0;
};

Held held(const std::vector<PendingLinks>& pending) {
    Held sum;
    for (const PendingLinks& page : pending) {
        for (const auto& slot : page.slots) {
            if (!slot) continue;
            sum.links += slot->size();
            for (const std::string& link : *slot) sum.bytes += link.size();
        }
    }
    return sum;
}

// The page whose last part came earliest, the first of them on a tie.
std::vector<PendingLinks>::iterator oldest(std::vector<PendingLinks>& pending) {
    return std::ranges::min_element(pending, {}, &PendingLinks::last);
}

// The log line reads the page, so it comes before the erase that ends it.
void drop_for_room(std::vector<PendingLinks>& pending, std::vector<PendingLinks>::iterator page) {
    log()->warn("browser integration: a page's links dropped, {} of {} parts in (more pages' links came meanwhile)",
                filled(*page), page->slots.size());
    pending.erase(page);
}

}  // namespace

PartOutcome accept_links_part(std::vector<PendingLinks>& pending, ipc::IpcRequest request, Clock::Instant now) {
    // Runs before the part is looked at, so an unusable one clears quiet pages too. A page exactly
    // 60 s old goes.
    std::erase_if(pending, [&](const PendingLinks& page) {
        if (now - page.last < pending_page_patience) return false;
        log()->warn("browser integration: a page's links dropped, {} of {} parts came", filled(page), page.slots.size());
        return true;
    });
    if (!request.links_part || !request.links_part->usable()) return link_parts::Rejected{};
    // Taken out before the request is copied below, so the kept request carries no part of its
    // own.
    const ipc::LinksPart part = std::move(*request.links_part);
    request.links_part.reset();
    // The count belongs to the identity: the same batch with another count is another page.
    auto page = std::ranges::find_if(pending, [&](const PendingLinks& held_page) {
        return held_page.batch == part.batch && held_page.slots.size() == part.count;
    });
    if (page == pending.end()) {
        if (pending.size() >= pending_pages) drop_for_room(pending, oldest(pending));
        PendingLinks fresh{part.batch, request, {}, now};
        fresh.request.links.clear();
        fresh.slots.resize(part.count);
        pending.push_back(std::move(fresh));
        page = std::prev(pending.end());
    }
    // A part sent twice replaces its first copy. The index must lie below the count, which is left
    // to `usable()`.
    page->slots[part.index] = std::move(request.links);
    page->last = now;
    // Copied, as the drops below may erase this page or move it within the vector.
    const std::string batch = page->batch;
    // Ends at the latest with no page left, whose sum is zero. A page that breaks the bounds alone
    // is dropped itself.
    for (Held sum = held(pending); sum.links > pending_links_most || sum.bytes > pending_link_bytes_most;
         sum = held(pending))
        drop_for_room(pending, oldest(pending));
    page = std::ranges::find_if(pending, [&](const PendingLinks& held_page) {
        return held_page.batch == batch && held_page.slots.size() == part.count;
    });
    if (page == pending.end()) return link_parts::Rejected{};
    const std::size_t in = filled(*page);
    if (in < page->slots.size()) return link_parts::Waiting{in, page->slots.size()};
    link_parts::Complete done{std::move(page->request)};
    // Joined by slot, so parts that came as 2, 0, 1 still give the links in the page's order.
    for (auto& slot : page->slots) std::ranges::move(*slot, std::back_inserter(done.request.links));
    pending.erase(page);
    log()->info("browser integration: a page's {} links came in {} parts", done.request.links.size(), part.count);
    return done;
}

}  // namespace harvel::app

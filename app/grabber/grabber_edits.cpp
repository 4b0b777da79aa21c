// What the grabber's window changes in it beside its table: pasted text,
// "Check all" and "Uncheck all", and the package its package box edits.

#include "app/grabber/grabber.h"
#include "i18n/tr.h"
#include "model/transfer/link_keys.h"
#include "model/transfer/links_in_text.h"

namespace harvel::app {

// Text without links returns before `add_links`, so neither the links nor the source change.
void Grabber::paste(std::string_view text) {
    const std::vector<model::transfer::FoundLink> found = model::transfer::links_in_text(text);
    if (found.empty()) return;
    std::vector<GrabberEntry> entries;
    entries.reserve(found.size());
    for (const model::transfer::FoundLink& link : found) entries.push_back(found_entry(link));
    add_links(entries, i18n::tr("Pasted"), nullptr);
}

void Grabber::mark_listed(const std::unordered_set<std::string>& listed) {
    for (const std::size_t index : unmarked_) {
        if (!listed.contains(model::transfer::seen_key(offered_address(index)))) continue;
        // `change_link` takes the link out of the kept rows as it was and puts it back as it is;
        // writing to `links_` directly would leave the counts behind.
        change_link(index, [](model::grabber::GrabberLink& link) {
            link.in_list = true;
            link.checked = false;
        });
    }
    // Cleared also when nothing matched, as this is what ends `awaits_list_marks`.
    unmarked_.clear();
}

void Grabber::check_all() {
    for (model::grabber::GrabberLink& link : links_) link.checked = model::grabber::link_visible(link, hide_pages);
    // The loop wrote to the links without telling the kept rows, so they are made anew in one
    // pass.
    kept_.rebuild(links_, packages.size(), hide_pages);
}

void Grabber::uncheck_all() {
    for (model::grabber::GrabberLink& link : links_) link.checked = false;
    kept_.rebuild(links_, packages.size(), hide_pages);
}

std::optional<std::size_t> Grabber::box_package(const std::vector<model::grabber::PackageCounts>& counts) {
    // The bounds test lets `current` lie past the end of `counts`. With counts 0, 3, 1 and
    // `current` 0, package 1 is returned and becomes `current`.
    const auto shown = [&](std::size_t package) { return package < counts.size() && counts[package].count > 0; };
    if (shown(current)) return current;
    for (std::size_t package = 0; package < counts.size(); ++package) {
        if (!shown(package)) continue;
        current = package;
        return package;
    }
    current = 0;
    return std::nullopt;
}

}  // namespace harvel::app

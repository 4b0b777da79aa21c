// The grabber's kept rows; see kept_rows.h.

#include "model/grabber/kept_rows.h"

#include <algorithm>
#include <limits>

namespace harvel::model::grabber {

// hide_ is set before the joins, which read it. The links arrive in rising order, so join only
// appends here.
void KeptRows::rebuild(const std::vector<GrabberLink>& links, std::size_t packages, bool hide_web_pages) {
    hide_ = hide_web_pages;
    runs_.assign(packages, {});
    counts_.assign(packages, PackageCounts{});
    sizes_.assign(packages, Sizes{});
    visible_ = 0;
    checked_ = 0;
    starts_stale_ = true;
    for (std::size_t i = 0; i < links.size(); ++i) join(i, links[i]);
}

// Grows and never shrinks. The three vectors share one index and must change size together.
void KeptRows::hold_packages(std::size_t packages) {
    if (packages <= runs_.size()) return;
    runs_.resize(packages);
    counts_.resize(packages);
    sizes_.resize(packages);
    starts_stale_ = true;
}

// Made anew from the wide sum after each change: a sum 10 above the 64-bit maximum shows the
// maximum, and once a link of 20 leaves it shows 10 below it.
void KeptRows::show(std::size_t package) {
    const Sizes& sizes = sizes_[package];
    PackageCounts& shown = counts_[package];
    shown.sizes_known = sizes.unknown == 0;
    constexpr auto most = std::numeric_limits<std::uint64_t>::max();
    shown.total = sizes.total > most ? most : static_cast<std::uint64_t>(sizes.total);
}

// sign is 1 or -1. The link must have the box and size it was counted in with, or the unsigned
// counts drift or wrap.
void KeptRows::counted(std::size_t package, const GrabberLink& link, int sign) {
    PackageCounts& c = counts_[package];
    Sizes& sizes = sizes_[package];
    const auto step = [sign](std::size_t& n) { n = sign > 0 ? n + 1 : n - 1; };
    step(c.count);
    step(visible_);
    if (link.checked) {
        step(c.checked);
        step(checked_);
    }
    if (!link.size) step(sizes.unknown);
    else if (sign > 0) sizes.total += *link.size;
    else sizes.total -= *link.size;
    show(package);
}

void KeptRows::join(std::size_t index, const GrabberLink& link) {
    if (!link_visible(link, hide_)) return;
    // Done before the reference to the run is taken, as resizing may move the runs. The cast keeps
    // the + 1 from wrapping in 32 bits.
    hold_packages(static_cast<std::size_t>(link.package) + 1);
    std::vector<std::uint32_t>& run = runs_[link.package];
    const auto at = static_cast<std::uint32_t>(index);
    // Keeps the run rising, which the binary search in leave needs: 5 joining {3, 7} gives {3, 5,
    // 7}.
    if (run.empty() || run.back() < at) run.push_back(at);
    else run.insert(std::ranges::lower_bound(run, at), at);
    counted(link.package, link, 1);
    starts_stale_ = true;
}

void KeptRows::leave(std::size_t index, const GrabberLink& link) {
    if (link.package >= runs_.size() || !link_visible(link, hide_)) return;
    std::vector<std::uint32_t>& run = runs_[link.package];
    const auto found = std::ranges::lower_bound(run, static_cast<std::uint32_t>(index));
    // An index that never joined changes no count.
    if (found == run.end() || *found != index) return;
    run.erase(found);
    counted(link.package, link, -1);
    starts_stale_ = true;
}

void KeptRows::recount(std::size_t package, const std::vector<GrabberLink>& links) {
    if (package >= runs_.size()) return;
    std::size_t now_checked = 0;
    for (const std::uint32_t i : runs_[package]) now_checked += links[i].checked ? 1 : 0;
    // The package's old share goes out before the new one comes in: 10 checked in all, with a
    // package going from 4 to 1, gives 7.
    checked_ = checked_ - counts_[package].checked + now_checked;
    counts_[package].checked = now_checked;
}

void KeptRows::place(const std::vector<GrabberPackage>& packages) const {
    if (!starts_stale_ && starts_.size() == runs_.size() + 1) return;
    starts_.assign(runs_.size() + 1, 0);
    for (std::size_t p = 0; p < runs_.size(); ++p) {
        std::size_t rows = 0;
        // Three links in an open package, none in the next and two in a closed one take 4, 0 and 1
        // rows: starts 0, 4, 4, 5.
        if (!runs_[p].empty()) rows = 1 + (p < packages.size() && packages[p].expanded ? runs_[p].size() : 0);
        starts_[p + 1] = starts_[p] + rows;
    }
    starts_stale_ = false;
}

GrabberRow KeptRows::at(std::size_t row) const {
    // The last package whose row stands at or before `row`.
    const auto after = std::upper_bound(starts_.begin(), starts_.end() - 1, row);
    // With those starts, row 4 falls to package 2, past the empty package 1, and row 2 is the
    // second link of package 0. The row must be below size().
    const auto package = static_cast<std::size_t>(after - starts_.begin()) - 1;
    const std::size_t offset = row - starts_[package];
    if (offset == 0) return {GrabberRowKind::Package, package};
    return {GrabberRowKind::Link, runs_[package][offset - 1]};
}

}  // namespace harvel::model::grabber

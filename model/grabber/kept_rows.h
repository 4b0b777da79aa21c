#pragma once
// The link grabber's rows and counts kept as its links change, so that a
// frame reads only the rows it draws: each package's visible links in list
// order, its counts (held so that a link can leave them again, its sizes
// summed without saturating), and where each package's rows start, made
// again only once a package opened, closed or changed its number of
// visible links. Rebuilding from the lists is for the changes that touch
// every link ("Hide web pages", "Check all").

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/grabber/grabber_links.h"

namespace harvel::model::grabber {

class KeptRows {
public:
    void rebuild(const std::vector<GrabberLink>& links, std::size_t packages, bool hide_web_pages);
    // Room for this many packages, those without links counted empty.
    void hold_packages(std::size_t packages);
    // The link at `index` joins the rows as it is now, or leaves them as it
    // was when it joined: a change to a held link is a leave, the change,
    // and a join.
    void join(std::size_t index, const GrabberLink& link);
    void leave(std::size_t index, const GrabberLink& link);
    // A package's links as they are now: after their boxes changed.
    void recount(std::size_t package, const std::vector<GrabberLink>& links);
    // A package opened or closed.
    void moved() { starts_stale_ = true; }

    bool hide_web_pages() const { return hide_; }
    // Where the rows stand, from the packages' open flags; before size and at.
    void place(const std::vector<GrabberPackage>& packages) const;
    std::size_t size() const { return starts_.empty() ? 0 : starts_.back(); }
    GrabberRow at(std::size_t row) const;
    // One entry per package over its visible links.
    const std::vector<PackageCounts>& counts() const { return counts_; }
    // Over every package: the visible links and the checked ones.
    std::size_t visible() const { return visible_; }
    std::size_t checked() const { return checked_; }

private:
    struct Sizes {
        std::size_t unknown = 0;
        unsigned __int128 total = 0;
    };
    void counted(std::size_t package, const GrabberLink& link, int sign);
    void show(std::size_t package);

    bool hide_ = false;
    std::vector<std::vector<std::uint32_t>> runs_;  // per package: its visible links, in list order
    std::vector<PackageCounts> counts_;
    std::vector<Sizes> sizes_;
    std::size_t visible_ = 0;
    std::size_t checked_ = 0;
    // Per package, the row its own row stands at, then the number of rows.
    mutable std::vector<std::size_t> starts_;
    mutable bool starts_stale_ = true;
};

// Rows by position: a built list's, or a grabber's kept ones (placed).
class RowsAt {
public:
    RowsAt(const std::vector<GrabberRow>& rows) : list_(&rows) {}  // NOLINT: either stands for rows
    RowsAt(const KeptRows& kept) : kept_(&kept) {}                 // NOLINT
    std::size_t size() const { return list_ ? list_->size() : kept_->size(); }
    GrabberRow operator[](std::size_t row) const { return list_ ? (*list_)[row] : kept_->at(row); }

private:
    const std::vector<GrabberRow>* list_ = nullptr;
    const KeptRows* kept_ = nullptr;
};

}  // namespace harvel::model::grabber

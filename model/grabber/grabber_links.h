#pragma once
// The link grabber's links and packages as its table reads them, and the
// rows it shows: a package row, then (expanded) its visible links in list
// order. Rows are built in time linear in the lists, without searching:
// counts per package, running sums into slot ranges, one pass to fill the
// slots. Later work on the grabber adds its own fields.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/categories/category.h"

namespace harvel::model::grabber {

enum class LinkCheckKind : std::uint8_t { NotLookedUp, Checking, Online, Offline, NeedsLogin, Busy, Failed };

// The state of a link's online check. Few checks fail, and a million
// links are held at once, so the failure's text stands apart.
struct LinkCheck {
    LinkCheckKind kind = LinkCheckKind::NotLookedUp;
    std::uint32_t status = 0;                       // the server's status number, when offline
    std::shared_ptr<const std::string> failure{};   // the failure's text, when failed
};

// Laid out without gaps, its marks in one byte: the grabber holds one per
// link, and a million links at once.
struct GrabberLink {
    std::string name;
    std::optional<std::uint64_t> size;
    LinkCheck check;
    model::Category category{};
    std::uint32_t package = 0;  // index into the packages
    bool checked : 1 = true;
    bool no_look_up : 1 = false;  // the link is never checked online
    bool magnet : 1 = false;
    bool web_page : 1 = false;    // its online check found a page
    bool in_list : 1 = false;     // the download list holds its address already
};

struct GrabberPackage {
    std::string name;
    bool expanded = false;
    std::string folder{};      // empty: each file in its category's folder
    std::string password{};    // empty: none
    bool folder_set = false;   // the user chose the folder
    bool extract = false;
    bool extract_set = false;  // the user changed `extract`
    bool delete_after = false;
};

// Counted over a package's visible links.
struct PackageCounts {
    std::size_t count = 0;
    std::size_t checked = 0;
    bool sizes_known = true;   // every counted link has a known size
    std::uint64_t total = 0;   // the known sizes, saturating
};

// A page by its check, or by the extension after the name's last ".".
bool hidden_as_web_page(const GrabberLink& link);
bool link_visible(const GrabberLink& link, bool hide_web_pages);

// One entry per package over its visible links.
std::vector<PackageCounts> package_counts(const std::vector<GrabberLink>& links, std::size_t packages,
                                          bool hide_web_pages);

// The Status column's text (translated); empty while a link waits for its check.
std::string link_check_text(const GrabberLink& link);

enum class GrabberRowKind : std::uint8_t { Package, Link };
struct GrabberRow {
    GrabberRowKind kind = GrabberRowKind::Package;
    std::size_t index = 0;  // into the packages or the links
    bool operator==(const GrabberRow&) const = default;
};

struct GrabberRows {
    std::vector<GrabberRow> rows;
    std::vector<PackageCounts> counts;
};
// Packages without a visible link get no row.
GrabberRows grabber_rows(const std::vector<GrabberLink>& links, const std::vector<GrabberPackage>& packages,
                         bool hide_web_pages);

}  // namespace harvel::model::grabber

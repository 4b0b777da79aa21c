// The grabber's rows and their texts; see grabber_links.h.

#include "model/grabber/grabber_links.h"

#include <array>
#include <limits>
#include <string_view>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::model::grabber {

namespace {

// Lower case, without the dot. The stated size must follow the list: a larger one would leave an
// empty entry, which a name ending in "." would match.
constexpr std::array<std::string_view, 9> page_extensions{"htm", "html", "shtml", "xhtml", "php",
                                                          "asp", "aspx",  "jsp",   "cgi"};

// Folds only A to Z, so the result doesn't hang on the locale and the other bytes of a UTF-8 name
// compare as they are.
bool equals_ascii_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Expects a link already found visible. One unknown size clears sizes_known for the whole package,
// while total goes on summing the known ones.
void count_link(PackageCounts& c, const GrabberLink& link) {
    ++c.count;
    if (link.checked) ++c.checked;
    if (!link.size) {
        c.sizes_known = false;
        return;
    }
    // Compared with the room left because the sum itself could wrap: with total 5 below the
    // maximum, a size of 10 exceeds the room of 5 and total stays at the maximum from then on.
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - c.total;
    c.total = *link.size > room ? std::numeric_limits<std::uint64_t>::max() : c.total + *link.size;
}

}  // namespace

// The check's finding wins over the name, so a page called "a.zip" is hidden too. Only the last
// extension counts: "page.php.zip" stays visible.
bool hidden_as_web_page(const GrabberLink& link) {
    if (link.web_page) return true;
    const std::size_t dot = link.name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string_view extension = std::string_view(link.name).substr(dot + 1);
    for (std::string_view page : page_extensions) {
        if (equals_ascii_nocase(extension, page)) return true;
    }
    return false;
}

// The one test of visibility for the counts, the rows and KeptRows; a second rule elsewhere would
// let them disagree.
bool link_visible(const GrabberLink& link, bool hide_web_pages) {
    return !hide_web_pages || !hidden_as_web_page(link);
}

std::vector<PackageCounts> package_counts(const std::vector<GrabberLink>& links, std::size_t packages,
                                          bool hide_web_pages) {
    std::vector<PackageCounts> counts(packages);
    for (const GrabberLink& link : links) {
        // The range test comes first and guards the index into counts; a link of an unknown
        // package is left out.
        if (link.package >= packages || !link_visible(link, hide_web_pages)) continue;
        count_link(counts[link.package], link);
    }
    return counts;
}

std::string link_check_text(const GrabberLink& link) {
    switch (link.check.kind) {
    case LinkCheckKind::NotLookedUp:
        // The order decides where several marks are set: a magnet link already in the list reads
        // "Already in the list".
        if (link.in_list) return i18n::tr("Already in the list");
        if (link.no_look_up) return i18n::tr("Not looked up");
        if (link.magnet) return i18n::tr("Magnet link");
        return {};
    case LinkCheckKind::Checking: return i18n::tr("Checking...");
    case LinkCheckKind::Online: return i18n::tr("Online");
    case LinkCheckKind::Offline: {
        const std::string status = i18n::ui_digits(std::to_string(link.check.status));
        return i18n::format_named(i18n::tr("Offline ({status})"), {{"status", status}});
    }
    case LinkCheckKind::NeedsLogin: return i18n::tr("Needs a login");
    case LinkCheckKind::Busy: return i18n::tr("Busy, try later");
    // A failed check may carry no text; the null pointer then gives an empty string.
    case LinkCheckKind::Failed: return link.check.failure ? *link.check.failure : std::string();
    }
    return {};
}

GrabberRows grabber_rows(const std::vector<GrabberLink>& links, const std::vector<GrabberPackage>& packages,
                         bool hide_web_pages) {
    GrabberRows out;
    out.counts.assign(packages.size(), PackageCounts{});
    // One pass tells each link's package (none when hidden) and counts it;
    // running sums give each package its slot range; a second pass over the
    // links fills the slots, so list order holds within a package.
    constexpr std::size_t hidden = std::numeric_limits<std::size_t>::max();
    // The marker can't meet a real package, since only indexes below packages.size() are stored.
    std::vector<std::size_t> package_of(links.size(), hidden);
    for (std::size_t i = 0; i < links.size(); ++i) {
        const GrabberLink& link = links[i];
        if (link.package >= packages.size() || !link_visible(link, hide_web_pages)) continue;
        package_of[i] = link.package;
        count_link(out.counts[link.package], link);
    }
    // Counts of 2, 0 and 3 give starts 0, 2, 2, 5. The extra last entry is the number of slots,
    // and makes back() valid without packages too.
    std::vector<std::size_t> start(packages.size() + 1, 0);
    for (std::size_t p = 0; p < packages.size(); ++p) start[p + 1] = start[p] + out.counts[p].count;
    std::vector<std::size_t> slots(start.back());
    // A copy to advance while filling; start must stay whole, as the last loop reads the slot
    // ranges from it.
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < links.size(); ++i) {
        // With those counts, links of packages 0, 2, 0, 2, 2 fill the slots as 0, 2, 1, 3, 4.
        if (package_of[i] != hidden) slots[next[package_of[i]]++] = i;
    }
    out.rows.reserve(packages.size() + slots.size());
    for (std::size_t p = 0; p < packages.size(); ++p) {
        if (out.counts[p].count == 0) continue;
        out.rows.push_back({GrabberRowKind::Package, p});
        if (!packages[p].expanded) continue;
        for (std::size_t s = start[p]; s < start[p + 1]; ++s) out.rows.push_back({GrabberRowKind::Link, slots[s]});
    }
    return out;
}

}  // namespace harvel::model::grabber

/*
 * Collects offered links, drops repeated ones, groups the rest into packages and follows their
 * look-ups until the ticked ones are handed over. A link's index is its identity: links_, work_
 * and address_ends_ run in parallel, and the address texts lie end to end in addresses_. New links
 * go through admit, then settle, which works out the folder and extract choice of the packages
 * they touched. Look-ups are only proposed here: the caller runs the jobs and hands their result
 * slots to start_probe and start_page_read. Later calls to frame_update and take_page_links empty
 * those slots, and the caller offers a page's links back as new ones.
 */
#include "app/grabber/grabber.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "app/extract/archive_name.h"
#include "app/helpers/link_check.h"
#include "engine/naming/file_name.h"
#include "engine/naming/sanitize.h"
#include "engine/naming/unicode_text.h"
#include "extract/volumes/volume_name.h"
#include "i18n/tr.h"
#include "model/categories/category_tables.h"
#include "model/transfer/link_keys.h"

namespace harvel::app {
namespace {

using model::grabber::GrabberLink;
using model::grabber::LinkCheckKind;

std::string link_name(const engine::Url& address, bool magnet) {
    const std::string name = magnet ? model::transfer::link_display_name(address.text())
                                    : engine::choose_file_name_for_url(address.text(), std::nullopt);
    // The name goes on to become the file name of the list's row, so it is sanitized here,
    // whichever way it was found.
    return engine::sanitize_file_name(name);
}

std::string key_name(const PackageKey& key) {
    switch (key.kind) {
        case PackageKey::Kind::Archive:
        case PackageKey::Kind::Page:
        case PackageKey::Kind::Named: return key.text;
        case PackageKey::Kind::Various: return i18n::tr("Various files");
        case PackageKey::Kind::InList: return i18n::tr("Already in the list");
    }
    return key.text;
}

// Each part of `source` split at ", ".
bool names_source(std::string_view source, std::string_view text) {
    // With source "a, b" and text "b", the first part "a" differs, three characters are removed,
    // and the remaining "b" matches. On the last part `at` is npos, and substr then takes all that
    // is left.
    constexpr std::string_view gap = ", ";
    while (true) {
        const std::size_t at = source.find(gap);
        if (source.substr(0, at) == text) return true;
        if (at == std::string_view::npos) return false;
        source.remove_prefix(at + gap.size());
    }
}

}  // namespace

// Host and text get different factors, so that swapping the two does not in general give the same
// hash.
std::size_t PackageKeyHash::operator()(const PackageKey& key) const {
    const std::hash<std::string> text;
    return text(key.host) * 31 + text(key.text) * 7 + static_cast<std::size_t>(key.kind);
}

std::optional<PackageKey> page_package_key(const std::optional<std::string>& referer) {
    if (!referer) return std::nullopt;
    auto page = engine::Url::parse(*referer);
    if (!page || page->host().empty()) return std::nullopt;
    // Trailing slashes are dropped so that a page given as /a/b and as /a/b/ makes one package.
    std::string_view path = page->path();
    while (path.ends_with('/')) path.remove_suffix(1);
    return PackageKey{PackageKey::Kind::Page, {}, page->host() + std::string(path)};
}

PackageKey package_key(const engine::Url& address, std::string_view name, const std::optional<PackageKey>& page) {
    // An archive's volume is grouped before the page is considered, so volumes with one base name
    // on one host stay together even when they came from different pages.
    if (auto volume = extract::parse_volume_name(name))
        return {PackageKey::Kind::Archive, address.host(), std::move(volume->base)};
    if (page) return *page;
    return {PackageKey::Kind::Various, {}, {}};
}

// The category count is taken now, so the first frame_update does not work out every category
// again unless the categories changed in between.
Grabber::Grabber(GrabberSettings settings)
    : hide_pages(settings.hide_pages), settings_(std::move(settings)), generation_(model::category_change_count()) {
    kept_.rebuild(links_, 0, hide_pages);
}

std::string_view Grabber::offered_address(std::size_t index) const {
    // Each end is also the next link's start: with ends 5 and 12, index 1 covers the seven
    // characters from 5. The view points into addresses_, so it must not be kept across an admit,
    // which may move that text.
    const std::uint64_t start = index == 0 ? 0 : address_ends_[index - 1];
    return std::string_view(addresses_).substr(start, address_ends_[index] - start);
}

// The identity of a held link, as it was taken when the link came in.
std::string Grabber::held_key(std::size_t index) const {
    // The key is worked out again from the stored text instead of being kept. It must be trimmed,
    // parsed and keyed exactly as admit does it, or repeated links would no longer be recognized.
    auto address = engine::Url::parse(engine::trim_white_space(offered_address(index)));
    return address ? link_key(address->text()) : std::string();
}

GrabberEntry Grabber::entry(std::size_t index) const {
    // The shared context has its address cleared, so the link's own is put back to make a full
    // entry.
    GrabberEntry made = contexts_[work_[index].context];
    made.address = std::string(offered_address(index));
    return made;
}

namespace {

// What came with a link, as one text: two links share a context when
// their texts are equal.
std::string context_key(const GrabberEntry& entry) {
    // A field that is present is written with its length: "ab" becomes "2:ab", an empty text "0:",
    // a missing one "-". The lengths keep neighbouring fields from running together, so "a" then
    // "bc" differs from "ab" then "c". A new field of GrabberEntry that must stay with its link
    // has to be added here too, or links that differ in it would share one context.
    std::string key;
    for (const std::optional<std::string>* field :
         {&entry.page, &entry.cookies, &entry.user_agent, &entry.package, &entry.further_text}) {
        if (!*field) {
            key += '-';
            continue;
        }
        key += std::to_string((*field)->size());
        key += ':';
        key += **field;
    }
    key += entry.private_window ? 'p' : '-';
    key += entry.from_click_and_load ? 'c' : '-';
    key += entry.from_page ? 'w' : '-';
    key += entry.no_lookup ? 'n' : '-';
    return key;
}

}  // namespace

std::uint32_t Grabber::context_for(const GrabberEntry& entry) {
    // The number is entered in the index before the context is stored, so it must be the position
    // push_back gives below. Nothing may be added to contexts_ in between.
    const auto next = static_cast<std::uint32_t>(contexts_.size());
    const model::transfer::KeyIndex::KeyOf key_of = [this](std::uint32_t index) { return context_key(contexts_[index]); };
    if (auto held = context_index_.insert(context_key(entry), next, key_of)) return *held;
    GrabberEntry context = entry;
    context.address.clear();
    contexts_.push_back(std::move(context));
    return next;
}

std::uint32_t Grabber::host_for(const std::string& host) {
    // The size is read before the insertion, so hosts are numbered 0, 1, 2 in order of arrival,
    // and a known host keeps its number.
    return hosts_.try_emplace(host, static_cast<std::uint32_t>(hosts_.size())).first->second;
}

GrabberJob Grabber::job(std::size_t index) const {
    // The result is dereferenced unchecked: admit stores only addresses that parsed after the same
    // trimming. The index must be one of a held link.
    auto address = engine::Url::parse(engine::trim_white_space(offered_address(index)));
    return {index, std::move(*address), entry(index)};
}

void Grabber::add_links(std::span<const GrabberEntry> offered, std::string_view source_text,
                        const std::unordered_set<std::string>* listed) {
    // Admitting leaves its marks in unsettled_, so several batches can be admitted before one
    // settle.
    admit(offered, listed);
    settle(source_text);
}

void Grabber::reserve(std::size_t links, std::size_t address_bytes) {
    // Both arguments count what is still to come, on top of what is held already.
    const std::size_t count = links_.size() + links;
    links_.reserve(count);
    work_.reserve(count);
    address_ends_.reserve(count);
    addresses_.reserve(addresses_.size() + address_bytes);
    held_.reserve(count);
}

void Grabber::settle(std::string_view source_text) {
    // The marked packages are gathered first and refreshed together, because refresh_packages
    // walks over every link: one pass serves the whole batch.
    std::vector<std::size_t> touched;
    for (std::size_t p = 0; p < unsettled_.size(); ++p) {
        if (unsettled_[p]) touched.push_back(p);
    }
    unsettled_.assign(packages.size(), false);
    refresh_packages(std::move(touched));
    add_source(source_text);
}

// A null `listed` means the list's addresses are not known yet: the links come in ticked and are
// noted in unmarked_. An address that does not parse is skipped silently.
void Grabber::admit(std::span<const GrabberEntry> offered, const std::unordered_set<std::string>* listed) {
    // A page sends many links: its address is parsed once.
    std::unordered_map<std::string, std::optional<PackageKey>> pages;
    const auto page_of = [&](const std::optional<std::string>& referer) -> const std::optional<PackageKey>& {
        // The lookup returns a reference, so the empty answer has to be static to outlive the
        // call. References into the map survive its growth, and a page that gave no key is
        // remembered as well.
        static const std::optional<PackageKey> none;
        if (!referer) return none;
        auto at = pages.find(*referer);
        if (at == pages.end()) at = pages.emplace(*referer, page_package_key(referer)).first;
        return at->second;
    };
    held_.reserve(links_.size() + offered.size());
    const model::transfer::KeyIndex::KeyOf key_of = [this](std::uint32_t index) { return held_key(index); };
    for (const GrabberEntry& entry : offered) {
        auto address = engine::Url::parse(engine::trim_white_space(entry.address));
        if (!address) continue;
        // The key is entered under the index this link is about to get. Past this line the link
        // must be appended; leaving the loop body early would let the next link take that index
        // under two keys.
        if (held_.insert(link_key(address->text()), static_cast<std::uint32_t>(links_.size()), key_of)) continue;
        GrabberLink link;
        link.magnet = address->scheme() == "magnet";
        link.name = link_name(*address, link.magnet);
        link.in_list = listed && listed->contains(model::transfer::seen_key(entry.address));
        link.no_look_up = entry.no_lookup;
        link.checked = !link.in_list;
        const std::string_view proposed = entry.package ? engine::trim_white_space(*entry.package) : std::string_view();
        PackageKey key;
        // The order decides the package: a link already in the list goes to that group even if a
        // package name came with it, and a proposed name beats the grouping by archive or page.
        if (link.in_list) {
            key.kind = PackageKey::Kind::InList;
        } else if (!proposed.empty()) {
            key = {PackageKey::Kind::Named, {}, std::string(proposed)};
        } else {
            key = package_key(*address, link.name, page_of(entry.page));
        }
        link.package = static_cast<std::uint32_t>(package_for(key));
        model::grabber::GrabberPackage& package = packages[link.package];
        // The first non-empty text becomes the package's password; later links of the same package
        // do not replace it.
        if (entry.further_text && !entry.further_text->empty() && package.password.empty())
            package.password = *entry.further_text;
        link.category = link.magnet ? model::Category{model::CategoryKind::Torrents, 0}
                                    : model::category_for_file_name(link.name);
        unsettled_[link.package] = true;
        // The index is noted before the link is appended, while links_.size() still equals it.
        if (!listed) unmarked_.push_back(links_.size());
        links_.push_back(std::move(link));
        kept_.join(links_.size() - 1, links_.back());
        // The address is stored as offered, white space included, so readers that parse it trim it
        // first. Its end is recorded after the text is appended.
        addresses_ += entry.address;
        address_ends_.push_back(addresses_.size());
        work_.push_back(LinkWork{context_for(entry), host_for(address->host()), false});
    }
}

std::size_t Grabber::package_for(const PackageKey& key) {
    // A new key is given the index its package will have after push_back: with three packages
    // held, it gets 3. keys_ and packages therefore have to grow together.
    const auto [at, made] = keys_.try_emplace(key, packages.size());
    if (made) {
        model::grabber::GrabberPackage package;
        package.name = key_name(key);
        package.expanded = true;
        package.delete_after = settings_.delete_default;
        packages.push_back(std::move(package));
        unsettled_.resize(packages.size(), false);
    }
    return at->second;
}

void Grabber::add_source(std::string_view text) {
    if (text.empty() || names_source(source, text)) return;
    if (!source.empty()) source += ", ";
    source += text;
}

const model::grabber::KeptRows& Grabber::rows() const {
    // The hide setting is compared on each call, so a change to hide_pages takes effect here with
    // a full rebuild of the kept rows.
    if (kept_.hide_web_pages() != hide_pages) kept_.rebuild(links_, packages.size(), hide_pages);
    kept_.hold_packages(packages.size());
    kept_.place(packages);
    return kept_;
}

void Grabber::refresh_packages(std::vector<std::size_t> indices) {
    // Callers may pass an index twice or one past the end; both are removed here, before the pass
    // over the links.
    std::ranges::sort(indices);
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::erase_if(indices, [&](std::size_t index) { return index >= packages.size(); });
    if (indices.empty()) return;
    struct Seen {
        std::optional<model::Category> category;
        bool mixed = false;
        bool archive = false;
    };
    std::unordered_map<std::size_t, Seen> seen;
    for (std::size_t index : indices) seen.emplace(index, Seen{});
    for (const GrabberLink& link : links_) {
        const auto at = seen.find(link.package);
        if (at == seen.end()) continue;
        Seen& package = at->second;
        // The first link sets the category and any differing one marks the package as mixed: two
        // videos and a document give a mixed package.
        if (!package.category) package.category = link.category;
        else if (!(*package.category == link.category)) package.mixed = true;
        if (!package.archive && !link.magnet && looks_like_archive(link.name)) package.archive = true;
    }
    for (const auto& [index, package_seen] : seen) {
        model::grabber::GrabberPackage& package = packages[index];
        // A folder marked as set is left alone. Otherwise a package of one category gets that
        // category's folder, and a mixed one an empty text, upon which the App picks a folder for
        // each link by its file name.
        if (!package.folder_set) {
            package.folder = package_seen.category && !package_seen.mixed
                                 ? model::category_folder(*package_seen.category, settings_.default_folder,
                                                          settings_.category_dirs)
                                       .string()
                                 : std::string();
        }
        // One archive among the links is enough to turn extraction on, unless the choice is marked
        // as set.
        if (!package.extract_set) package.extract = package_seen.archive;
    }
}

model::Category Grabber::category_of(std::size_t index) const {
    const GrabberLink& link = links_[index];
    return link.magnet ? model::Category{model::CategoryKind::Torrents, 0} : model::category_for_file_name(link.name);
}

bool Grabber::frame_update() {
    std::vector<std::size_t> touched;
    // When the categories have changed, every link is sorted anew and every package refreshed,
    // since any default folder may differ.
    if (const std::uint64_t now = model::category_change_count(); now != generation_) {
        generation_ = now;
        for (std::size_t i = 0; i < links_.size(); ++i) links_[i].category = category_of(i);
        for (std::size_t p = 0; p < packages.size(); ++p) touched.push_back(p);
    }
    std::erase_if(probes_, [&](auto& running) {
        auto& [i, probe] = running;
        auto outcome = probe->take();
        // A probe with no outcome yet stays in the map; one whose outcome was taken is removed by
        // the true at the end.
        if (!outcome) return false;
        change_link(i, [&](GrabberLink& link) {
            if (!*outcome) {
                link.check = link_check_of(outcome->error());
                // A link that cannot be had is not downloaded unless ticked again.
                if (link.check.kind == LinkCheckKind::Offline || link.check.kind == LinkCheckKind::Failed)
                    link.checked = false;
                return;
            }
            link.check = {LinkCheckKind::Online, 0, {}};
            link.web_page = (*outcome)->is_web_page;
            link.size = (*outcome)->size;
            // The name made safe is never empty: a server that named nothing renames nothing.
            const std::string& reported = (*outcome)->file_name;
            std::string name = reported.empty() ? std::string() : engine::sanitize_file_name(reported);
            if (!name.empty() && name != link.name) {
                link.name = std::move(name);
                link.category = category_of(i);
                // The name decides both the category and whether the link looks like an archive,
                // so its package is refreshed after all outcomes are in. Several renamed links may
                // add the same package.
                touched.push_back(link.package);
            }
        });
        const GrabberLink& link = links_[i];
        // Only a link that did not itself come with a page is queued for reading, so the links
        // found on a page do not lead on to further pages. The page_read flag keeps a page from
        // being queued twice.
        if (link.web_page && link.check.kind == LinkCheckKind::Online && !contexts_[work_[i].context].page &&
            !link.no_look_up && !work_[i].page_read && !link.in_list)
            pages_to_read_.insert(i);
        return true;
    });
    // Every link being checked has its probe.
    const bool checking = !probes_.empty();
    refresh_packages(std::move(touched));
    return checking;
}

std::vector<GrabberJob> Grabber::page_read_jobs() const {
    std::vector<GrabberJob> jobs;
    for (auto at = pages_to_read_.begin();
         at != pages_to_read_.end() && page_reads_.size() + jobs.size() < grabber_page_reads; ++at) {
        jobs.push_back(job(*at));
    }
    return jobs;
}

namespace {

// A link whose look-up is still to start.
bool awaits_look_up(const GrabberLink& link) {
    return link.check.kind == LinkCheckKind::NotLookedUp && !link.in_list && !link.no_look_up && !link.magnet;
}

}  // namespace

std::vector<GrabberJob> Grabber::probe_jobs() const {
    std::unordered_map<std::uint32_t, std::size_t> per_host;
    // Probes already running count toward their host's limit before new jobs are chosen.
    for (const auto& [i, probe] : probes_) ++per_host[work_[i].host];
    const std::size_t running = probes_.size();
    // A link stops awaiting only once its look-up starts, and links are
    // only appended: those before the first that awaits are done with.
    while (first_unprobed_ < links_.size() && !awaits_look_up(links_[first_unprobed_])) ++first_unprobed_;
    std::vector<GrabberJob> jobs;
    for (std::size_t i = first_unprobed_; i < links_.size() && running + jobs.size() < grabber_lookups; ++i) {
        if (!awaits_look_up(links_[i])) continue;
        // The count is held by reference, so jobs chosen in this call count too. With a limit of 2
        // and one probe running on a host, one more of its links would be taken and the next
        // passed over.
        std::size_t& on_host = per_host[work_[i].host];
        // A host at its limit is skipped, not waited for, so later links on other hosts still get
        // a turn. The skipped link stays awaiting and is found again on a later call.
        if (on_host >= grabber_lookups_per_host) continue;
        ++on_host;
        jobs.push_back(job(i));
    }
    return jobs;
}

void Grabber::start_page_read(std::size_t index, std::shared_ptr<ResultSlot<PageEntries>> slot) {
    if (index >= work_.size()) return;
    // The flag outlives the read: once the slot is emptied and erased, it still tells that this
    // page was read.
    work_[index].page_read = true;
    pages_to_read_.erase(index);
    page_reads_[index] = std::move(slot);
}

void Grabber::start_probe(std::size_t index, std::shared_ptr<ResultSlot<ProbeOutcome>> slot) {
    if (index >= work_.size()) return;
    probes_[index] = std::move(slot);
    // The Checking state takes the link out of those awaiting, so the next probe_jobs does not
    // return it again.
    links_[index].check = {LinkCheckKind::Checking, 0, {}};
}

std::vector<std::vector<GrabberEntry>> Grabber::take_page_links() {
    // In link order, as the pages were listed.
    std::vector<std::size_t> delivered;
    // The indices are copied out first, because the loop below erases from page_reads_ as it goes.
    for (const auto& [i, slot] : page_reads_) delivered.push_back(i);
    std::ranges::sort(delivered);
    std::vector<std::vector<GrabberEntry>> found;
    for (std::size_t i : delivered) {
        auto entries = page_reads_.at(i)->take();
        // A read still under way keeps its slot for a later call.
        if (!entries) continue;
        page_reads_.erase(i);
        if (entries->empty()) continue;
        // The links found take the page's place, so the page itself is unticked. A page that gave
        // no links is left as it was.
        change_link(i, [](GrabberLink& link) { link.checked = false; });
        const GrabberEntry& own = contexts_[work_[i].context];
        // The page's cookies go only where its own link's would.
        for (GrabberEntry& entry : *entries) {
            entry.cookies = cookies_for_link(entry.address, entry.page, own.cookies);
            // Links found on a page inherit the private window state of the link that led to it.
            entry.private_window = own.private_window;
        }
        found.push_back(std::move(*entries));
    }
    return found;
}

std::vector<ChosenPackage> Grabber::choice() const {
    // One place is made for each package, so a link's package number can index this vector
    // directly. Packages without a chosen link may be removed only at the end, as that shifts the
    // numbers.
    std::vector<ChosenPackage> chosen(packages.size());
    for (std::size_t p = 0; p < packages.size(); ++p) chosen[p].package = packages[p];
    for (std::size_t i = 0; i < links_.size(); ++i) {
        const GrabberLink& link = links_[i];
        // A ticked link that the hide setting keeps out of view is not taken.
        if (!link.checked || link.package >= packages.size() || !model::grabber::link_visible(link, hide_pages))
            continue;
        chosen[link.package].links.push_back({entry(i), link.name, link.size});
    }
    std::erase_if(chosen, [](const ChosenPackage& package) { return package.links.empty(); });
    return chosen;
}

}  // namespace harvel::app

#pragma once
// The link grabber's state while it is open: the links it admitted (each
// address once), the packages they were sorted into, the rows and counts
// its table shows (kept as the links change, never recounted each frame),
// the look-ups and page reads running for them, and the choice handed back
// once the user confirms. It lives on the window thread; the only things
// shared with the tasks are the result slots, which a closed grabber
// simply drops.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/transfer/key_index.h"
#include "app/helpers/grabber_entries.h"
#include "app/tasks/link_probe_tasks.h"
#include "app/tasks/page_read_task.h"
#include "app/tasks/result_slot.h"
#include "engine/url.h"
#include "model/categories/category_folders.h"
#include "model/grabber/grabber_links.h"
#include "model/grabber/kept_rows.h"
#include "model/transfer/found_batch.h"

namespace harvel::app {

// What decides the package a link joins.
struct PackageKey {
    enum class Kind : std::uint8_t { Archive, Page, Various, InList, Named };
    Kind kind = Kind::Various;
    std::string host;  // Archive: the link's host
    std::string text;  // Archive: the set's name; Page: host and path; Named: the name

    bool operator==(const PackageKey&) const = default;
};

struct PackageKeyHash {
    std::size_t operator()(const PackageKey& key) const;
};

// The package of a referer's page: its host and path without trailing "/";
// none when it does not parse or has no host.
std::optional<PackageKey> page_package_key(const std::optional<std::string>& referer);
// For a link that names no package: the volume set on its host, else its
// referer's page, else the various files.
PackageKey package_key(const engine::Url& address, std::string_view name, const std::optional<PackageKey>& page);

struct GrabberSettings {
    std::vector<model::CategoryDir> category_dirs;
    std::filesystem::path default_folder;
    bool hide_pages = true;
    bool delete_default = false;
};

// A look-up or page read to start: the link's index, address and entry.
struct GrabberJob {
    std::size_t index = 0;
    engine::Url address;
    GrabberEntry link;
};

struct ChosenLink {
    GrabberEntry link;
    std::string name;
    std::optional<std::uint64_t> size;
};

struct ChosenPackage {
    model::grabber::GrabberPackage package;
    std::vector<ChosenLink> links;
};

inline constexpr std::size_t grabber_page_reads = 2;
inline constexpr std::size_t grabber_lookups = 8;
inline constexpr std::size_t grabber_lookups_per_host = 4;

class Grabber {
public:
    explicit Grabber(GrabberSettings settings);

    // Admits each link whose identity is new; `listed`, when given, holds
    // the download list's addresses under `model::transfer::seen_key`.
    void add_links(std::span<const GrabberEntry> offered, std::string_view source,
                   const std::unordered_set<std::string>* listed);
    // `add_links` in two halves, for an import admitted over many frames:
    // `admit` holds the new links, `settle` gives the packages they joined
    // their folder and extract choice (a pass over every link) and names
    // the source.
    void admit(std::span<const GrabberEntry> offered, const std::unordered_set<std::string>* listed);
    void settle(std::string_view source);
    // Room for this many more links with this many address bytes in all,
    // so that a large import grows no record by doubling.
    void reserve(std::size_t links, std::size_t address_bytes);
    // The table's rows and the packages' counts as the links stand now,
    // placed for reading.
    const model::grabber::KeptRows& rows() const;
    const std::vector<model::grabber::PackageCounts>& summaries() const { return rows().counts(); }
    // The folder and the extract choice of those packages, unless the user set them.
    void refresh_packages(std::vector<std::size_t> indices);
    // Takes the look-ups' results; true while a link is still being checked,
    // so that the window comes back without input.
    bool frame_update();
    std::vector<GrabberJob> page_read_jobs() const;
    std::vector<GrabberJob> probe_jobs() const;
    // An index beyond the list only lets the slot go.
    void start_page_read(std::size_t index, std::shared_ptr<ResultSlot<PageEntries>> slot);
    void start_probe(std::size_t index, std::shared_ptr<ResultSlot<ProbeOutcome>> slot);
    // The links found by the page reads that delivered since the last call.
    std::vector<std::vector<GrabberEntry>> take_page_links();
    // Per package in order, its checked and visible links.
    std::vector<ChosenPackage> choice() const;
    // An empty grabber filled with two example packages.
    void fill_example();
    // The links of a pasted text, under "Pasted"; the App marks those the
    // list holds (`mark_listed`) before their look-ups start.
    void paste(std::string_view text);
    // Links came without the list's addresses, so none of them is looked up
    // until `mark_listed` has seen them.
    bool awaits_list_marks() const { return !unmarked_.empty(); }
    // Those of them the list holds (`listed` as in `add_links`) are marked
    // "Already in the list" and unticked.
    void mark_listed(const std::unordered_set<std::string>& listed);
    // "Check all" leaves web pages unchecked while they are hidden;
    // "Uncheck all" reaches hidden links too.
    void check_all();
    void uncheck_all();
    // The package the package box edits: `current` while it has a visible
    // link, else the first package that has one (which becomes `current`);
    // none when no package has one. `counts` are this frame's summaries.
    std::optional<std::size_t> box_package(const std::vector<model::grabber::PackageCounts>& counts);

    const std::vector<model::grabber::GrabberLink>& links() const { return links_; }
    // The link as it was offered.
    GrabberEntry entry(std::size_t index) const;
    // The links for the table's reactions, which change their boxes in
    // place: what they changed is told after (`recount`, `rows_moved`).
    std::vector<model::grabber::GrabberLink>& edited_links() { return links_; }
    // A package's boxes changed in place; a package opened or closed.
    void recount(std::size_t package) { kept_.recount(package, links_); }
    void rows_moved() { kept_.moved(); }
    std::vector<model::grabber::GrabberPackage> packages;
    std::string source;
    std::size_t current = 0;
    bool hide_pages = true;
    // Links a web page posted came in: the window takes no key held from
    // before it came up (ui/memory/input/page_question_keys.h).
    bool page_raised = false;
    // A field of the window had the keyboard focus at the end of last frame.
    bool typing = false;
    // The links table's selection and first row shown, kept for the window.
    std::optional<std::uint64_t> table_selected;
    std::uint64_t table_top = 0;
    bool table_reveal = false;  // the selection is scrolled into view next frame

private:
    // The part of a link the table does not read. A million links are held
    // at once: the addresses stand one after another in one text, and what
    // came with them (page, cookies, agent, package) once for all the
    // links that share it.
    struct LinkWork {
        std::uint32_t context = 0;  // into `contexts_`
        std::uint32_t host = 0;     // into the hosts, for the look-ups per host
        bool page_read = false;     // a page read was started
    };

    std::size_t package_for(const PackageKey& key);
    model::Category category_of(std::size_t index) const;
    void add_source(std::string_view text);
    std::string_view offered_address(std::size_t index) const;
    std::string held_key(std::size_t index) const;
    std::uint32_t context_for(const GrabberEntry& entry);
    std::uint32_t host_for(const std::string& host);
    GrabberJob job(std::size_t index) const;
    // A held link changed: it leaves the kept rows as it was and joins them as it is.
    template <typename Change>
    void change_link(std::size_t index, Change change) {
        kept_.leave(index, links_[index]);
        change(links_[index]);
        kept_.join(index, links_[index]);
    }

    GrabberSettings settings_;
    std::vector<model::grabber::GrabberLink> links_;
    std::vector<LinkWork> work_;  // one per link
    std::string addresses_;       // each link's address as offered
    std::vector<std::uint64_t> address_ends_;
    std::vector<GrabberEntry> contexts_;  // without their addresses, each once
    model::transfer::KeyIndex context_index_;
    std::unordered_map<std::string, std::uint32_t> hosts_;
    model::transfer::KeyIndex held_;
    std::unordered_map<std::size_t, std::shared_ptr<ResultSlot<ProbeOutcome>>> probes_;
    std::unordered_map<std::size_t, std::shared_ptr<ResultSlot<PageEntries>>> page_reads_;  // not delivered yet
    std::unordered_map<PackageKey, std::size_t, PackageKeyHash> keys_;
    std::vector<bool> unsettled_;  // per package: it took links since the last `settle`
    std::uint64_t generation_ = 0;
    // The rows are made again when "Hide web pages" changed.
    mutable model::grabber::KeptRows kept_;
    // The links that may still need a look-up start here; pages read
    // once their look-up found them, in list order.
    mutable std::size_t first_unprobed_ = 0;
    std::set<std::size_t> pages_to_read_;
    std::vector<std::size_t> unmarked_;  // admitted without the list's addresses
};

}  // namespace harvel::app

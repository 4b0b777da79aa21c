#pragma once
// The link grabber's state while it is open: the links it admitted (each
// address once), the packages they were sorted into, the look-ups and page
// reads running for them, and the choice handed back once the user
// confirms. It lives on the window thread; the only things shared with the
// tasks are the result slots, which a closed grabber simply drops.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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
    std::vector<model::grabber::PackageCounts> summaries() const;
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
    // The links of a pasted text, under "Pasted" and never marked as
    // listed: a paste is the user asking again.
    void paste(std::string_view text);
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
    std::vector<model::grabber::GrabberLink>& links() { return links_; }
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
};

}  // namespace harvel::app

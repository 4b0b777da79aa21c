/*
 * Searches for a free file name by trying numbered candidates against a test chosen by the caller.
 * free_name lists the folder once and hands that listing to the test with each candidate. Both
 * tests share one check, which asks the disk listing, then the claimed destinations, then the
 * download list, and stops at the first hit. They differ only in which rows of the list count.
 */
#include "app/helpers/free_names.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "app/helpers/resume_check.h"
#include "engine/naming/destination_claim.h"
#include "engine/naming/name_parts.h"
#include "engine/naming/sanitize.h"
#include "engine/naming/unicode_text.h"

namespace harvel::app::naming {
namespace {

namespace fs = std::filesystem;

std::string lowered_name(const std::string& native) {
    return engine::unicode_lower(engine::utf8_lossy(native));
}

// "a//b/./c/" and "a/b/c" name the same folder.
std::vector<std::string> components(const fs::path& path) {
    // Normalising is purely textual, so symbolic links are not resolved. A trailing slash leaves
    // an empty last part, which is dropped so that "a/b/" equals "a/b". Letter case still counts
    // here, unlike in file names.
    std::vector<std::string> parts;
    for (const fs::path& part : path.lexically_normal()) {
        if (!part.empty()) parts.push_back(part.native());
    }
    return parts;
}

bool same_folder(const fs::path& a, const fs::path& b) { return components(a) == components(b); }

std::string lowered_stem(const fs::path& destination) {
    const std::string name = engine::utf8_lossy(destination.filename().native());
    return engine::unicode_lower(engine::split_extension(name).first);
}

bool taken_on_disk(const Candidate& candidate, const std::string& lowered) {
    return std::ranges::any_of(candidate.listing, [&](const std::string& entry) {
        // For the stem "film", the entries "film", "film.srt" and "film.mkv.part" take the name
        // whatever the candidate's extension; "films.mkv" and "film (1).mkv" do not.
        return entry == lowered || (entry.starts_with(lowered) && entry.size() > lowered.size() &&
                                    entry[lowered.size()] == '.');
    });
}

// `counts` decides which rows of the same folder and stem take the name.
template <class Counts>
bool taken(const Candidate& candidate, std::span<const model::Item> items, Counts counts) {
    const std::string lowered = engine::unicode_lower(candidate.stem);
    if (taken_on_disk(candidate, lowered)) return true;
    // The claim is looked up by the full path in its own spelling, extension included, whereas the
    // disk and list tests compare the lower-cased stem.
    if (engine::is_destination_claimed(candidate.folder /
                                       (std::string(candidate.stem) + std::string(candidate.extension)))) {
        return true;
    }
    return std::ranges::any_of(items, [&](const model::Item& item) {
        return same_folder(item.dest.parent_path(), candidate.folder) && lowered_stem(item.dest) == lowered &&
               counts(item);
    });
}

}  // namespace

fs::path free_name(const fs::path& folder, std::string_view file_name, const TakenTest& is_taken) {
    const auto [stem, extension] = engine::split_extension(file_name);
    const std::vector<std::string> listing = folder_listing(folder);
    std::string chosen(stem);
    // The numbers have no bound of their own: every folder runs out of
    // entries long before the counter does.
    for (std::uint32_t n = 1; is_taken(Candidate{folder, chosen, extension, listing}); ++n) {
        // Numbering restarts from the original stem: "film.mkv" leads to "film (1).mkv", then
        // "film (2).mkv", never "film (1) (2).mkv".
        chosen = std::string(stem) + " (" + std::to_string(n) + ")";
    }
    return folder / (chosen + std::string(extension));
}

std::vector<std::string> folder_listing(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return names;
    for (auto at = fs::begin(entries); at != fs::end(entries); at.increment(error)) {
        // A failure partway through keeps the names read so far.
        if (error) break;
        names.push_back(lowered_name(at->path().filename().native()));
    }
    return names;
}

TakenTest taken_by_list(std::span<const model::Item> items) {
    // The span is captured, not the rows, so the list must outlive the returned test and must not
    // be reallocated meanwhile.
    return [items](const Candidate& candidate) {
        return taken(candidate, items, [](const model::Item&) { return true; });
    };
}

TakenTest taken_by_resumable(std::span<const model::Item> items, const model::Item& named) {
    // The id is copied out so that the returned test does not depend on `named` staying alive; the
    // rows behind `items` still must.
    const std::uint64_t own_id = named.id;
    return [items, own_id](const Candidate& candidate) {
        return taken(candidate, items,
                     [own_id](const model::Item& item) { return item.id != own_id && item_can_resume(item); });
    };
}

fs::path free_name_shortened(const fs::path& folder, std::string_view file_name, const TakenTest& is_taken) {
    // The shortened name is used only when it really is shorter; with no result or an equal
    // length, the search starts from the name as given.
    const std::optional<std::string> shortened = engine::shorten_to_fit(folder, file_name);
    if (shortened && shortened->size() < file_name.size()) return free_name(folder, *shortened, is_taken);
    return free_name(folder, file_name, is_taken);
}

}  // namespace harvel::app::naming

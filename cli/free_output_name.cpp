// The search for a free name: the folder listed once, names compared without
// case and extension, and a name another download has claimed counted taken.

#include "cli/free_output_name.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "engine/naming/destination_claim.h"
#include "engine/naming/name_parts.h"
#include "engine/naming/sanitize.h"
#include "engine/naming/unicode_text.h"

namespace harvel::cli {
namespace {

// The folder's entry names in lower case, as text.
std::vector<std::string> lower_case_listing(const std::filesystem::path& folder) {
    // A folder that can't be opened gives an empty list, and a listing that fails midway keeps the
    // names read so far. Neither stops the search, which then relies on the claims and the
    // caller's predicates for the rest.
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return names;
    for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) break;
        const std::string name = entries->path().filename().native();
        names.push_back(engine::unicode_lower(engine::utf8_lossy(name)));
    }
    return names;
}

// Tests candidate stems against one listing taken at construction, so trying many numbers reads
// the folder once. The folder and both predicates are held by reference and must outlive the
// object.
class FreeStemSearch {
public:
    FreeStemSearch(const std::filesystem::path& folder, std::string_view extension,
                   const StemTaken& also_taken, const StemTaken& own_work)
        : folder_(folder),
          extension_(extension),
          also_taken_(also_taken),
          own_work_(own_work),
          listing_(lower_case_listing(folder)) {}

    // No dot is added between the two parts, so the extension has to bring its own.
    std::filesystem::path path_for(std::string_view stem) const {
        return folder_ / (std::string(stem) + extension_);
    }

    bool stem_is_free(std::string_view stem) const {
        const std::string lower = engine::unicode_lower(stem);
        const std::string with_dot = lower + ".";
        // For "report", the entries "report", "Report.pdf" and "report.tar.gz" all count as taken,
        // whatever extension is wanted; "reports.pdf" and "report (1).pdf" do not. The added dot
        // is what keeps longer names from matching.
        const bool listed = std::ranges::any_of(
            listing_, [&](const std::string& name) { return name == lower || name.starts_with(with_dot); });
        // `own_work` excuses only a name found in the listing; a claim or `also_taken` can still
        // refuse the same stem below. An empty predicate excuses nothing.
        if (listed && !(own_work_ && own_work_(stem))) return false;
        if (engine::is_destination_claimed(path_for(stem))) return false;
        return !also_taken_ || !also_taken_(stem);
    }

private:
    const std::filesystem::path& folder_;
    std::string extension_;
    const StemTaken& also_taken_;
    const StemTaken& own_work_;
    std::vector<std::string> listing_;
};

}  // namespace

std::filesystem::path search_free_name(const std::filesystem::path& folder, std::string_view name,
                                       const StemTaken& also_taken, const StemTaken& own_work) {
    const auto [stem, extension] = engine::split_extension(name);
    const FreeStemSearch search(folder, extension, also_taken, own_work);
    // The name is tried unnumbered first and keeps its letter case; only the comparison uses lower
    // case.
    if (search.stem_is_free(stem)) return search.path_for(stem);
    // The first free number, so gaps are filled.
    for (std::uint32_t n = 1;; ++n) {
        // The number goes before the extension: with "a.zip" and "a (2).zip" listed, the result
        // for "a.zip" is "a (1).zip".
        const std::string numbered = std::string(stem) + " (" + std::to_string(n) + ")";
        if (search.stem_is_free(numbered)) return search.path_for(numbered);
    }
}

std::filesystem::path free_path_in_folder(const std::filesystem::path& folder, std::string_view name,
                                          const StemTaken& own_work) {
    // Kept in a local because the search receives only a view of its text. When there is no
    // shortened name, the given one is used unchanged.
    const auto fitted = engine::shorten_to_fit(folder, name);
    return search_free_name(folder, fitted ? std::string_view(*fitted) : name, {}, own_work);
}

}  // namespace harvel::cli

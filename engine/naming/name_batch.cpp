// Stems kept in lower case as the batch hands them out, numbered past both
// the batch's own names and the paths other downloads have claimed.

#include "engine/naming/name_batch.h"

#include "engine/naming/destination_claim.h"
#include "engine/naming/detail/inside_folder.h"
#include "engine/naming/name_parts.h"
#include "engine/naming/sanitize.h"
#include "engine/naming/unicode_text.h"

namespace harvel::engine {

bool NameBatch::is_taken(const std::string& stem, std::string_view extension) const {
    return stems_.contains(unicode_lower(stem)) ||
           is_destination_claimed(detail::join_inside(folder_, stem + std::string(extension)));
}

std::filesystem::path NameBatch::unique_destination(std::string_view name) {
    const std::string safe = sanitize_file_name(name);
    const std::string fitted = shorten_to_fit(folder_, safe).value_or(safe);
    const auto [stem_view, extension] = split_extension(fitted);
    const std::string stem(stem_view);

    std::string chosen = stem;
    for (unsigned long long n = 1; is_taken(chosen, extension); ++n) {
        chosen = stem + " (" + std::to_string(n) + ")";
    }
    stems_.insert(unicode_lower(chosen));
    return detail::join_inside(folder_, chosen + std::string(extension));
}

}  // namespace harvel::engine

#include "extract/lib/records.h"

#include <limits>

namespace harvel::extract {
namespace {

constexpr std::uint64_t bytes_per_archive_byte = 200;
constexpr std::uint64_t least_bytes = 20ULL * 1024 * 1024 * 1024;
constexpr std::uint64_t most_entries = 100000;
// Deeper than any real tree; a name of thousands of levels is an attack on
// the walk, not content.
constexpr std::uint64_t most_depth = 64;

}  // namespace

ExtractLimits limits_for_archive(std::uint64_t total_size) {
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t scaled =
        total_size > top / bytes_per_archive_byte ? top : total_size * bytes_per_archive_byte;
    return ExtractLimits{std::max(scaled, least_bytes), most_entries, most_depth};
}

}  // namespace harvel::extract

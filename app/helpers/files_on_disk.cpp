/*
 * Decides which files found beside a video download may count as its leftovers, and adds up
 * archive volume sizes. The first works on names alone: it collects the prefixes that the folder's
 * other downloads own, then drops each candidate matching one. Only the second asks the disk.
 */
#include "app/helpers/files_on_disk.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "engine/naming/name_parts.h"
#include "engine/naming/unicode_text.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

std::string lowered(const fs::path& path) { return engine::unicode_lower(engine::utf8_lossy(path.native())); }

struct Owner {
    std::string name_dot;
    std::string stem_dot;
    std::string destination;
};

// The dot in both prefixes is what separates names: for "Clip.mp4", "clip.mp4.part" and
// "clip.en.srt" match, while "clip2.mp4" does not.
bool owned_by(const fs::path& candidate, const Owner& owner) {
    const std::string name = lowered(candidate.filename());
    return name.starts_with(owner.name_dot) || name.starts_with(owner.stem_dot) ||
           lowered(candidate) == owner.destination;
}

}  // namespace

std::vector<fs::path> video_leftovers(std::span<const fs::path> candidates, const model::Item& item,
                                      std::span<const model::Item> items) {
    const std::string folder = lowered(item.dest.parent_path());
    std::vector<Owner> owners;
    for (const model::Item& other : items) {
        // The item's own row is skipped, or it would claim its own leftovers. Folders are compared
        // as lower-cased text without normalising, so "a/b" and "a/./b" count as different.
        if (other.id == item.id || lowered(other.dest.parent_path()) != folder) continue;
        const std::string name = lowered(other.dest.filename());
        owners.push_back({name + ".", std::string(engine::split_extension(name).first) + ".", lowered(other.dest)});
    }
    std::vector<fs::path> kept;
    for (const fs::path& candidate : candidates) {
        if (std::ranges::none_of(owners, [&](const Owner& owner) { return owned_by(candidate, owner); })) {
            kept.push_back(candidate);
        }
    }
    return kept;
}

std::uint64_t archive_total_size(std::span<const fs::path> volumes, std::uint64_t start) {
    std::uint64_t total = start;
    for (const fs::path& volume : volumes) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(volume, error);
        if (!error) total += size;
    }
    return total;
}

}  // namespace harvel::app

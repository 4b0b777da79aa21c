/*
 * Before a fresh download starts, its row is moved to a free name if another resumable row in the
 * same folder already claims that name. Only the row's fields change here; no file is renamed.
 */
#include <algorithm>

#include "app/core/app.h"
#include "app/helpers/free_names.h"
#include "app/helpers/resume_check.h"
#include "engine/naming/sanitize.h"
#include "engine/naming/unicode_text.h"

namespace harvel::app {
namespace {

// Lowercasing makes names that differ only in case clash.
std::string lowered_file_name(const std::filesystem::path& destination) {
    return engine::unicode_lower(engine::utf8_lossy(destination.filename().native()));
}

std::string lowered_stem(const std::filesystem::path& destination) {
    return engine::unicode_lower(engine::utf8_lossy(destination.stem().native()));
}

// The comparison works on the path text alone: "a/./b" equals "a/b", but links are not followed.
bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
    return a.lexically_normal() == b.lexically_normal();
}

}  // namespace

void App::separate_destination(std::uint64_t id) {
    model::Item* item = find_item(id);
    if (!item) return;
    // A row with something to resume keeps the name its bytes are under.
    if (item->downloaded != 0 || item_can_resume(*item)) return;
    const std::filesystem::path folder = item->dest.parent_path();
    if (folder.empty()) return;
    // A video's files are named by its stem, with the tool's extensions.
    const bool named = item->video && item->video->named;
    // For videos, "clip.mp4" and "clip.mkv" therefore clash, while for other rows they are two
    // separate names.
    const auto name_of = item->video ? lowered_stem : lowered_file_name;
    const std::string name = name_of(item->dest);
    // A video name too long for the folder is treated like a clash, so that it gets shortened
    // below. A name marked as named is never shortened.
    const bool too_long = item->video && !named && !engine::path_fits(folder, item->dest.filename().string());
    const bool clash = too_long || std::ranges::any_of(items, [&](const model::Item& other) {
        return other.id != id && same_folder(other.dest.parent_path(), folder) && name_of(other.dest) == name &&
               item_can_resume(other);
    });
    if (!clash) return;
    const std::string file_name = item->dest.filename().string();
    const naming::TakenTest taken = naming::taken_by_resumable(items, *item);
    const std::filesystem::path fresh = item->video && !named ? naming::free_name_shortened(folder, file_name, taken)
                                                              : naming::free_name(folder, file_name, taken);
    item->dest = fresh;
    item->file_name = fresh.filename().string();
    list_changed = true;
}

}  // namespace harvel::app

#include <algorithm>

#include "app/core/app.h"
#include "app/helpers/free_names.h"
#include "app/helpers/resume_check.h"
#include "engine/naming/unicode_text.h"

namespace harvel::app {
namespace {

std::string lowered_file_name(const std::filesystem::path& destination) {
    return engine::unicode_lower(engine::utf8_lossy(destination.filename().native()));
}

bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
    return a.lexically_normal() == b.lexically_normal();
}

}  // namespace

void App::separate_destination(std::uint64_t id) {
    model::Item* item = find_item(id);
    // A video's name follows the tool's own rules, which come with the tool.
    if (!item || item->video) return;
    // A row with something to resume keeps the name its bytes are under.
    if (item->downloaded != 0 || item_can_resume(*item)) return;
    const std::filesystem::path folder = item->dest.parent_path();
    if (folder.empty()) return;
    const std::string name = lowered_file_name(item->dest);
    const bool clash = std::ranges::any_of(items, [&](const model::Item& other) {
        return other.id != id && same_folder(other.dest.parent_path(), folder) &&
               lowered_file_name(other.dest) == name && item_can_resume(other);
    });
    if (!clash) return;
    const std::filesystem::path fresh =
        naming::free_name(folder, item->dest.filename().string(), naming::taken_by_resumable(items, *item));
    item->dest = fresh;
    item->file_name = fresh.filename().string();
    list_changed = true;
}

}  // namespace harvel::app

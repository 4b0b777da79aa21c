// A video row's leftovers are looked for where the disk may be waited
// for: the search keeps copies of the row and of its folder's other rows.

#include "app/core/app.h"
#include "app/helpers/video_files.h"

namespace harvel::app {

LeftoverSearch App::leftover_files(std::uint64_t id, bool wide) const {
    const auto row = std::find_if(items.begin(), items.end(),
                                  [id](const model::Item& item) { return item.id == id; });
    if (row == items.end() || !row->video) return {};
    const std::filesystem::path folder = row->dest.parent_path();
    std::vector<model::Item> neighbours;
    for (const model::Item& item : items) {
        if (item.dest.parent_path() == folder) neighbours.push_back(item.clone());
    }
    return [video = row->clone(), neighbours = std::move(neighbours), wide] {
        return video_leftover_files(video, neighbours, wide);
    };
}

}  // namespace harvel::app

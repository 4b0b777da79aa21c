// The flag atlas in the image store; see flag_atlas.h.
#include "ui/whereis/flag_atlas.h"

#include <string>
#include <vector>

#include "model/geo/geo_database.h"
#include "ui/widgets/images/image_store.h"

namespace harvel::ui::whereis {
namespace {

// Floats, so that the divisions into texture coordinates below keep their fractions. The sizes
// must match those the atlas was made with.
constexpr float atlas_width = 512, atlas_height = 384, cell_width = 32, cell_height = 24;

}  // namespace

bool paint_flag(const widgets::Painter& painter, std::uint8_t number, const widgets::Rect& rect) {
    const auto cell = model::geo::flag_cell(number);
    if (!cell) return false;
    // Noted before the texture is asked for, so a headless frame still records the flag although
    // the function then returns false.
    painter.note("image", rect, theme::white, std::string(flag_atlas_name) + ":" + std::to_string(number));
    auto& store = widgets::image_store();
    // The PNG bytes are copied into the store on the first flag painted; later flags find the name
    // there.
    if (!store.contains(flag_atlas_name)) {
        const auto png = flag_atlas_png();
        store.add(flag_atlas_name, std::vector<std::uint8_t>(png.begin(), png.end()));
    }
    const auto texture = store.texture(flag_atlas_name, static_cast<int>(atlas_width));
    if (!texture || painter.list == nullptr) return false;
    // The cell's pixel corner becomes a fraction of the atlas: a cell at (32, 24) runs from
    // (0.0625, 0.0625) to (0.125, 0.125).
    const ImVec2 uv0{cell->x / atlas_width, cell->y / atlas_height};
    const ImVec2 uv1{(cell->x + cell_width) / atlas_width, (cell->y + cell_height) / atlas_height};
    painter.list->AddImage(texture->id, ImVec2{rect.x0, rect.y0}, ImVec2{rect.x1, rect.y1}, uv0, uv1);
    return true;
}

}  // namespace harvel::ui::whereis

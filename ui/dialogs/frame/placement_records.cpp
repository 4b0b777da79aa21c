#include "ui/dialogs/frame/placement_records.h"

#include "ui/memory/state/value_kinds.h"

namespace harvel::ui::dialogs {

memory::UiId main_rect_key() { return memory::root_id("qrv-main-rect"); }

// The kinds' scale fields carry the zoom the value was taken at.
void remember_main_rect(memory::UiStore& store, const Area& outer, double zoom) {
    store.put(main_rect_key(), memory::WindowRect{.rect = {outer.left, outer.top, outer.right, outer.bottom},
                                                  .pixels_per_point = static_cast<float>(zoom)});
}

std::optional<Area> main_window_rect(const memory::UiStore& store, double zoom) {
    const auto kept = store.get<memory::WindowRect>(main_rect_key());
    if (!kept) return std::nullopt;
    const float k = kept->pixels_per_point / static_cast<float>(zoom);
    return Area{kept->rect.left * k, kept->rect.top * k, kept->rect.right * k, kept->rect.bottom * k};
}

std::optional<Spot> place_dialog(memory::UiStore& store, memory::UiId dialog, const DialogScreen& screen,
                                 Extent inner, Extent frame) {
    const auto zoom = static_cast<float>(screen.zoom);
    if (const auto kept = store.get<memory::Placement>(dialog); kept && kept->pixels_per_point == zoom) {
        return Spot{kept->position.x, kept->position.y};
    }
    const auto main = main_window_rect(store, screen.zoom);
    if (!main) return std::nullopt;
    const Spot spot = centred_position(screen, *main, inner, frame);
    store.put(dialog, memory::Placement{.position = {spot.x, spot.y}, .pixels_per_point = zoom});
    return spot;
}

}  // namespace harvel::ui::dialogs

/*
 * Keeps dialog positions steady between frames by storing them in the window memory.
 * remember_main_rect stores the rectangle that main_window_rect later rescales and place_dialog
 * centres on, so it has to run before a dialog can be placed. place_dialog answers from the
 * dialog's own record while the zoom matches; otherwise it computes a spot, steps it clear of
 * other open dialogs and stores it. One shared list of handed-out spots covers all dialogs, and it
 * is pruned whenever a new spot is chosen.
 */
#include "ui/dialogs/frame/placement_records.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/memory/state/store_rules.h"
#include "ui/memory/state/value_kinds.h"

namespace harvel::ui::dialogs {
namespace {

// Dialogs that open together (a queue's or a group's ends) are laid one
// step down and right of each other, never at one spot.
constexpr float cascade_step = 24;
// Bounds the search: after 12 steps, 288 points down and right, the spot is used even if another
// dialog holds it.
constexpr int cascade_limit = 12;

// The places handed out, each while its dialog keeps it.
using HandedSpots = std::vector<std::pair<memory::UiId, Spot>>;
memory::UiId handed_key() { return memory::root_id("qrv-handed-spots"); }

Spot apart_from_open_dialogs(memory::UiStore& store, memory::UiId dialog, Spot spot) {
    HandedSpots handed = store.get<HandedSpots>(handed_key()).value_or(HandedSpots{});
    // Entries whose dialog no longer has a Placement record free their spot here. The dialog's own
    // old entry goes too, so that it does not step away from itself when it is placed again after
    // a zoom change.
    std::erase_if(handed, [&](const auto& held) {
        return held.first == dialog || !store.get<memory::Placement>(held.first);
    });
    // Only an exactly equal corner counts as taken; dialogs that merely overlap are left as they
    // are.
    const auto taken = [&](Spot at) {
        return std::ranges::any_of(handed, [&](const auto& held) { return held.second == at; });
    };
    for (int step = 0; step < cascade_limit && taken(spot); ++step) {
        spot = Spot{spot.x + cascade_step, spot.y + cascade_step};
    }
    handed.emplace_back(dialog, spot);
    store.put(handed_key(), std::move(handed));
    return spot;
}

}  // namespace

memory::UiId main_rect_key() { return memory::root_id("qrv-main-rect"); }

// The kinds' scale fields carry the zoom the value was taken at.
void remember_main_rect(memory::UiStore& store, const Area& outer, double zoom) {
    store.put(main_rect_key(), memory::WindowRect{.rect = {outer.left, outer.top, outer.right, outer.bottom},
                                                  .pixels_per_point = static_cast<float>(zoom)});
}

std::optional<Area> main_window_rect(const memory::UiStore& store, double zoom) {
    const auto kept = store.get<memory::WindowRect>(main_rect_key());
    if (!kept) return std::nullopt;
    // A left edge of 300 stored at zoom 1 reads as 200 at zoom 1.5.
    const memory::Rectangle r = memory::at_scale(*kept, static_cast<float>(zoom));
    return Area{r.left, r.top, r.right, r.bottom};
}

std::optional<Spot> place_dialog(memory::UiStore& store, memory::UiId dialog, const DialogScreen& screen,
                                 Extent inner, Extent frame) {
    const auto zoom = static_cast<float>(screen.zoom);
    // The exact comparison of floats holds because both sides come from the same narrowing of
    // screen.zoom.
    if (const auto kept = store.get<memory::Placement>(dialog); kept && kept->pixels_per_point == zoom) {
        return Spot{kept->position.x, kept->position.y};
    }
    const auto main = main_window_rect(store, screen.zoom);
    // Nothing is stored on this path, so the next call tries again.
    if (!main) return std::nullopt;
    const Spot spot = apart_from_open_dialogs(store, dialog, centred_position(screen, *main, inner, frame));
    store.put(dialog, memory::Placement{.position = {spot.x, spot.y}, .pixels_per_point = zoom});
    return spot;
}

}  // namespace harvel::ui::dialogs

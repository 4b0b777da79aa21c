#pragma once
// What placement remembers in the window memory: the main window's outer
// rectangle with the zoom it was taken at ("qrv-main-rect", written once a
// frame before any dialog is drawn), and each dialog's outer position for
// one opening with its zoom (under the dialog's memory key): an open
// dialog keeps its place until the zoom changes, so moving the main
// window never moves it.

#include <optional>

#include "ui/dialogs/frame/placement.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/state/ui_store.h"

namespace harvel::ui::dialogs {

memory::UiId main_rect_key();
// The main window's outer rectangle in points, as the frame reports it.
void remember_main_rect(memory::UiStore& store, const Area& outer, double zoom);
// In points of the current zoom: × (stored zoom / current zoom).
std::optional<Area> main_window_rect(const memory::UiStore& store, double zoom);

// The kept position while the zoom is the same, else a new one centred
// over the main window (none without a main window record), moved down
// and right past the places of other dialogs still open there.
std::optional<Spot> place_dialog(memory::UiStore& store, memory::UiId dialog, const DialogScreen& screen,
                                 Extent inner, Extent frame);

}  // namespace harvel::ui::dialogs

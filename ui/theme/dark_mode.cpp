#include "ui/theme/dark_mode.h"

#include <atomic>

#include "ui/theme/publication.h"

namespace harvel::ui::theme {
namespace {

// Other threads read it with the theme; only the window thread writes it.
std::atomic<bool> dark_flag{true};

}  // namespace

bool dark_mode() { return dark_flag.load(std::memory_order_relaxed); }
void set_dark_mode(bool dark) { dark_flag.store(dark, std::memory_order_relaxed); }

bool dark_mode_from(const DarkModeSettings& settings, bool desktop_dark) {
    return settings.always_dark || (settings.dark_mode_support && desktop_dark);
}

const Palette& active_palette(const Theme& theme) { return dark_mode() ? theme.dark : theme.light; }
const Palette& active_palette() { return active_palette(current()); }

}  // namespace harvel::ui::theme

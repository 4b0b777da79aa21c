#include "ui/theme/high_contrast_record.h"

#include <algorithm>

#include "ui/theme/files/theme_file.h"

namespace harvel::ui::theme {

const Theme& high_contrast_record() {
    static const Theme* const record = [] {
        const auto all = builtins();
        const auto found = std::ranges::find_if(all, [](const Theme* theme) { return theme->id == "high-contrast"; });
        // The built-in table always holds it; the classic look would do.
        return found != all.end() ? *found : &classic_theme();
    }();
    return *record;
}

}  // namespace harvel::ui::theme

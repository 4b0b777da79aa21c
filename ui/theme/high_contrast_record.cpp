#include "ui/theme/high_contrast_record.h"

#include "ui/theme/derive_palette.h"

namespace harvel::ui::theme {

const Theme& high_contrast_record() {
    static const Theme record = [] {
        Theme theme = classic_theme();
        theme.id = "high-contrast";
        theme.name = "High contrast";
        apply_high_contrast(theme.light);
        apply_high_contrast(theme.dark);
        return theme;
    }();
    return record;
}

}  // namespace harvel::ui::theme

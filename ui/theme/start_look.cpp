/*
 * Publishes the theme first, then evaluates the dark-mode flag. Only the theme's problems are
 * returned; the flag's evaluation reports nothing here.
 */
#include "ui/theme/start_look.h"

#include "ui/theme/apply.h"
#include "ui/theme/theme_check.h"

namespace harvel::ui::theme {

std::vector<std::string> start_look(std::string_view theme_setting, const DarkModeSettings& settings,
                                    const app::WakeFunction& wake) {
    auto problems = apply(env_theme(theme_setting));
    evaluate_dark_mode(settings, wake);
    return problems;
}

}  // namespace harvel::ui::theme

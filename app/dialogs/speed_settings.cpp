/*
 * Keeps the speed limiter dialog's edits apart from the stored settings: opening copies the
 * settings into texts and ticks, OK reads them back as numbers and stores them, closing drops the
 * copy. The number boxes may hold whatever was typed, since speed_box_value makes a valid limit of
 * it.
 */
#include "app/dialogs/speed_settings.h"

#include <algorithm>
#include <charconv>

#include "app/core/app.h"

namespace harvel::app {

SpeedSettingsDialog SpeedSettingsDialog::create(const model::Settings& settings) {
    return {.per_file_text = std::to_string(settings.speed_limit_kb),
            .global_text = std::to_string(settings.global_limit_kb),
            .extra_height = 0,
            .limiter_on_startup = settings.limiter_on_startup,
            .global_limit_on = settings.global_limit_on,
            .global_only_active = settings.global_only_active};
}

std::uint64_t speed_box_value(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    std::uint64_t value = 0;
    // The whole text is checked first because from_chars stops at the first other character and
    // would read "12ab" as 12.
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // "+250" gives 250, "0" is raised to 1 and "99999999" is cut to 9999999, but a number beyond
    // 64 bits falls to 1, not to the top.
    if (!digits || std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) value = 1;
    return std::clamp(value, speed_box_least, speed_box_most);
}

SpeedSettings speed_settings_of(const SpeedSettingsDialog& dialog) {
    return {.per_file_kb = speed_box_value(dialog.per_file_text),
            .global_kb = speed_box_value(dialog.global_text),
            .limiter_on_startup = dialog.limiter_on_startup,
            .global_limit_on = dialog.global_limit_on,
            .global_only_active = dialog.global_only_active};
}

void open_speed_settings(App& app) { app.speed_settings = SpeedSettingsDialog::create(app.settings); }

void apply_speed_settings(App& app, const SpeedSettings& values) {
    app.settings.speed_limit_kb = values.per_file_kb;
    app.settings.global_limit_kb = values.global_kb;
    app.settings.limiter_on_startup = values.limiter_on_startup;
    app.settings.global_limit_on = values.global_limit_on;
    app.settings.global_only_active = values.global_only_active;
    app.speed_settings.reset();
    // The call takes no values, so the settings must be stored before it.
    app.apply_speed_limits();
    app.list_changed = true;
}

void close_speed_settings(App& app) { app.speed_settings.reset(); }

}  // namespace harvel::app

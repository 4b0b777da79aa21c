#pragma once
// "Speed Limiter settings": the dialog's own copy of the five limiter
// settings (the limiter's switch itself is the menu's), the value rule of
// its two number boxes, and what OK stores. No window here.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/settings/settings.h"

namespace harvel::app {

class App;

// Both boxes hold kilobytes (of 1,024 bytes) per second.
inline constexpr std::uint64_t speed_box_least = 1;
inline constexpr std::uint64_t speed_box_most = 9'999'999;

struct SpeedSettingsDialog {
    std::string per_file_text;
    std::string global_text;
    float extra_height = 0;  // what the note needs beyond its three lines; the body writes it
    bool limiter_on_startup = false;
    bool global_limit_on = false;
    bool global_only_active = false;

    static SpeedSettingsDialog create(const model::Settings& settings);
};

// What OK hands over.
struct SpeedSettings {
    std::uint64_t per_file_kb = 1;
    std::uint64_t global_kb = 1;
    bool limiter_on_startup = false;
    bool global_limit_on = false;
    bool global_only_active = false;
    bool operator==(const SpeedSettings&) const = default;
};

// A box's number: digits after an optional '+'; anything else, empty or
// too large for 64 bits is 1; then kept within 1 to 9,999,999.
std::uint64_t speed_box_value(std::string_view text);
SpeedSettings speed_settings_of(const SpeedSettingsDialog& dialog);

// The command opens a fresh copy of the stored settings, replacing one
// already open.
void open_speed_settings(App& app);
// OK: the settings stored, the limits handed to the running downloads.
void apply_speed_settings(App& app, const SpeedSettings& values);
void close_speed_settings(App& app);

}  // namespace harvel::app

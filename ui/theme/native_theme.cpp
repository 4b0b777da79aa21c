/*
 * Turns the desktop's look into a theme with the id "native" and publishes it. A reading comes
 * from the look watch, has the two environment variables laid over it, and native_theme maps it to
 * a palette derived from the desktop's high-contrast colours, the built-in high-contrast record,
 * or the classic look tinted with the accent. The last reading is kept under a lock, so that
 * refresh_native publishes again only when the colours changed, and only while "native" is the
 * current theme.
 */
#include "ui/theme/native_theme.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "app/watch/look_context.h"
#include "app/watch/system_look_watch.h"
#include "ui/theme/colour_math.h"
#include "ui/theme/derive_palette.h"
#include "ui/theme/files/colour_text.h"
#include "ui/theme/high_contrast_record.h"
#include "ui/theme/publication.h"
#include "ui/theme/theme_check.h"

namespace harvel::ui::theme {
namespace {

constexpr float shade_step = 0.08f;

Colour colour_of(platform::OpaqueColour colour) { return rgb(colour.red, colour.green, colour.blue); }
platform::OpaqueColour opaque_of(Colour colour) {
    return {.red = red_of(colour), .green = green_of(colour), .blue = blue_of(colour)};
}

// Clamped before the narrowing: 300 becomes 255, where a bare cast would wrap it to 44.
std::uint8_t channel(float value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Each channel by `by`, rounded and clamped; opaque.
template <typename By>
Colour per_channel(By by) {
    // The shifts pick red, green and blue in that order; red is the lowest byte of a Colour.
    return rgb(channel(by(0)), channel(by(8)), channel(by(16)));
}

float part(Colour colour, int shift) { return static_cast<float>(colour >> shift & 0xff); }

Colour scaled(Colour x, float k) {
    return per_channel([&](int shift) { return part(x, shift) * k; });
}

// y + (x − y)·k: x at k, y at 0.
Colour toward(Colour x, Colour y, float k) {
    return per_channel([&](int shift) { return part(y, shift) + (part(x, shift) - part(y, shift)) * k; });
}

bool reads_on_black_or_white(Colour colour) {
    return contrast_ratio(colour, white) >= 4.5f || contrast_ratio(colour, black) >= 4.5f;
}

struct LastNativeLook {
    std::mutex lock;
    std::optional<platform::SystemLook> look;
};

LastNativeLook& last_native_look() {
    static LastNativeLook last;
    return last;
}

platform::SystemLook watch_reading() {
    // The window's wake, once a window has handed one to the look watch.
    if (const auto wake = app::look_wake_cell().get()) return app::lookwatch::read_system_look(*wake);
    // Only the first reading waits for the watch.
    static std::atomic<bool> waited{false};
    const auto cell = app::lookwatch::system_look_watch();
    // exchange gives the earlier value, so just the first caller sees false and may wait, up to
    // first_look_wait. Later callers take what the cell holds, and with no reading at all an empty
    // look stands in.
    const auto look = waited.exchange(true) ? cell->read() : cell->read_first(app::lookwatch::first_look_wait);
    return look.value_or(platform::SystemLook{});
}

std::optional<std::string_view> variable(const char* name) {
    if (const char* value = std::getenv(name)) return std::string_view(value);
    return std::nullopt;
}

}  // namespace

std::array<platform::OpaqueColour, platform::accent_colour_count> accent_shades(Colour accent) {
    std::array<platform::OpaqueColour, platform::accent_colour_count> shades{};
    shades[0] = opaque_of(accent);
    for (std::size_t step = 1; step <= 3; ++step) {
        const float delta = shade_step * static_cast<float>(step);
        // Slot 0 is the accent, 1 to 3 go lighter and 4 to 6 darker: step 2 fills slot 2 at +0.16
        // and slot 5 at -0.16.
        shades[step] = opaque_of(shift_lightness(accent, delta));
        shades[3 + step] = opaque_of(shift_lightness(accent, -delta));
    }
    return shades;
}

platform::SystemLook with_overrides(platform::SystemLook look, std::optional<std::string_view> accent,
                                    std::optional<std::string_view> contrast) {
    // Equal entries mean the desktop gave one colour, which is spread into shades. Entries that
    // differ are the desktop's own and stay.
    if (look.accent && std::ranges::all_of(*look.accent, [&](auto c) { return c == look.accent->front(); }))
        look.accent = accent_shades(colour_of(look.accent->front()));
    // Comes after the desktop's accent and so wins over it; a text that is no colour changes
    // nothing.
    if (accent)
        if (const auto colour = palette::parse_color(*accent)) look.accent = accent_shades(*colour);
    // Can switch contrast on but not off: any other value, or none, leaves the desktop's answer.
    if (contrast == "1") look.contrast = true;
    return look;
}

platform::SystemLook read_native_look() {
    return with_overrides(watch_reading(), variable("QRV_NATIVE_ACCENT"), variable("QRV_NATIVE_CONTRAST"));
}

void apply_accent(Palette& p, Colour a, bool dark) {
    const Colour w = p.window;
    // The tints below start from this colour, not the raw accent, so a pale accent on a pale
    // window is first brought to 3:1.
    const Colour d = ensure_contrast(a, w, 3.0f);
    // Hovering lightens on light and darkens on dark: a channel of 55 becomes 255 - 200 · 0.9 =
    // 75, while one of 100 becomes 90.
    const Colour hot = dark ? scaled(d, 0.9f) : toward(d, white, 0.9f);
    const Colour press = dark ? scaled(d, 0.82f) : scaled(d, 0.9f);
    const Colour pressed = dark ? scaled(d, 0.8f) : toward(d, white, 0.8f);
    const Colour bottom = dark ? scaled(d, 0.88f) : scaled(d, 0.75f);
    const Colour on = text_on(d);
    Colour sel = dark ? mix_colors_oklab(d, black, 0.45f) : d;
    if (!reads_on_black_or_white(sel)) sel = d;

    p.accent = d;
    p.selection = sel;
    // Chosen against the selection and not the accent, since the dark selection is a darker mix.
    p.selection_text = text_on(sel);
    p.progress_bar = d;
    p.check_on = d;
    p.check_on_hot = hot;
    p.check_on_pressed = pressed;
    p.check_mark = on;
    p.button_accent = d;
    p.button_accent_hot = hot;
    p.button_accent_pressed = press;
    p.button_accent_bottom = bottom;
    p.button_accent_text = on;
    p.button_accent_text_pressed = mix_colors_oklab(on, press, 0.1f);
    p.button_default_border = d;
    p.button_default_bottom = bottom;
    p.list_marquee = with_alpha(d, 64);
    p.list_marquee_border = d;
    // The link is text, so it has to reach 4.5:1 where the accent needs 3:1.
    p.link = ensure_contrast(d, w, 4.5f);

    const Colour c = dark ? w : white;
    // The factor is the accent's share: 0.1 leaves a tenth of it over white, 0.25 a quarter over
    // the dark window.
    p.highlight_hot = toward(d, c, dark ? 0.25f : 0.1f);
    p.highlight_pressed = toward(d, c, 0.2f);

    p.toolbar_hot = toward(d, w, dark ? 0.18f : 0.1f);
    p.toolbar_hot_faint = toward(d, w, 0.05f);
    p.toolbar_pressed = toward(d, w, dark ? 0.12f : 0.2f);
    p.toolbar_hot_edge = toward(d, w, dark ? 0.35f : 0.2f);
    if (!dark) p.toolbar_hot_border = p.toolbar_hot_edge;
}

Theme native_theme(const platform::SystemLook& look) {
    Theme theme;
    // Tested first, so the desktop's own high-contrast colours win over its accent and over the
    // plain contrast flag.
    if (look.high_contrast) {
        const auto& colours = *look.high_contrast;
        // Copied for its name and sizes; both palettes are replaced below.
        theme = high_contrast_record();
        const Colour window = colour_of(colours[0]);
        const Colour window_text = colour_of(colours[1]);
        Palette palette = derive_palette({
            .selection = colour_of(colours[2]),
            .background = window,
            .surface = window,
            .header = window,
            .text = window_text,
            .accent = colour_of(colours[4]),
            .error = window_text,
            .warning = window_text,
            .success = window_text,
        });
        apply_high_contrast(palette);
        theme.light = palette;
        // The same palette twice, so switching the dark mode changes no colour.
        theme.dark = palette;
    } else if (!look.contrast) {
        theme = classic_theme();
        for (Palette* palette : {&theme.light, &theme.dark})
            palette->text_muted = ensure_contrast(palette->text_muted, palette->window, 4.5f);
        if (look.accent) {
            apply_accent(theme.light, colour_of((*look.accent)[0]), false);
            // Dark takes slot 2, a lighter shade than the accent in slot 0, to stand out from a
            // dark window.
            apply_accent(theme.dark, colour_of((*look.accent)[2]), true);
        }
    } else {
        theme = high_contrast_record();
    }
    // Set last, because each branch copies a record with its own id; refresh_native knows the
    // theme by this one.
    theme.id = "native";
    return theme;
}

void apply_native() {
    const auto look = read_native_look();
    auto& last = last_native_look();
    {
        const std::lock_guard lock(last.lock);
        last.look = look;
    }
    publish(native_theme(look));
}

bool refresh_native() {
    // Leaves before any reading is taken when another theme is in use.
    if (current().id != "native") return false;
    const auto look = read_native_look();
    auto& last = last_native_look();
    {
        const std::lock_guard lock(last.lock);
        // Compared and stored under one lock, so the same change isn't taken for new twice.
        if (last.look && platform::same_colours(*last.look, look)) return false;
        last.look = look;
    }
    publish(native_theme(look));
    return true;
}

}  // namespace harvel::ui::theme

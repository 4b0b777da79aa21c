/*
 * Keeps the windows' look in step with the settings, the desktop and the watched theme files.
 * frame_check keeps one ThemeCheck and calls run on it; due decides whether anything happens, and
 * run then reads the sources, stores the new state and calls the hooks for what changed. State is
 * stored before the hooks run, so they find the new flag and theme in place. The check, the text
 * reader and the watchers' sum are plain statics without a lock, which ties them to one thread.
 */
#include "ui/theme/theme_check.h"

#include "ui/theme/desktop_letters.h"
#include "ui/theme/files/follow.h"
#include "ui/theme/publication.h"

#include "app/watch/system_look_watch.h"

namespace harvel::ui::theme {
namespace {

void call(const std::function<void()>& hook) {
    if (hook) hook();
}

std::optional<ThemeCheck>& window_check() {
    static std::optional<ThemeCheck> check;
    return check;
}

std::function<std::optional<float>()>& desktop_text_reader() {
    static std::function<std::optional<float>()> reader;
    return reader;
}

}  // namespace

bool ThemeCheck::due(const DarkModeSettings& settings, Clock::time_point now) {
    // Asked every frame, so the stored sum follows every publication.
    const bool reported = sources_.watchers_changed && sources_.watchers_changed();
    // An empty last_settings_ also differs from settings, so the first call forces a check too.
    if (last_settings_ != settings) forced_ = true;
    last_settings_ = settings;
    if (reported || forced_ || !last_check_) return true;
    // Exactly 2 s counts as too early.
    return now - *last_check_ > theme_check_interval;
}

bool ThemeCheck::run(const DarkModeSettings& settings, Clock::time_point now, const CheckHooks& hooks) {
    if (!due(settings, now)) return false;
    forced_ = false;
    last_check_ = now;
    const auto snapshot = sources_.pywal_snapshot ? sources_.pywal_snapshot() : std::nullopt;

    const bool was_dark = dark_mode();
    // The desktop is asked only when its answer counts.
    const bool follow = settings.dark_mode_support && !settings.always_dark;
    set_dark_mode(dark_mode_from(settings, follow && sources_.desktop_dark && sources_.desktop_dark()));
    const bool flag_changed = dark_mode() != was_dark;
    const bool letters_changed =
        sources_.desktop_letters_always && set_desktop_letters_always(sources_.desktop_letters_always());

    const bool text_changed =
        sources_.desktop_text_size &&
        set_desktop_text_size(sources_.desktop_text_size().value_or(classic_theme().sizes.font_dialog));
    // The text size was already set above, so a refresh that publishes can't skip it;
    // refresh_pywal runs only when refresh_native published nothing.
    const bool published = refresh_native() || refresh_pywal(snapshot) || text_changed;
    if (published) call(hooks.restyle);

    // Until the title bar is set this block runs at each check, so a main window that appears late
    // still gets its dark or light bar.
    if (published || flag_changed || !title_bar_set_) {
        call(hooks.apply_dark_mode);
        const bool dark = active_palette().dark;
        if (hooks.set_title_bar) title_bar_set_ = hooks.set_title_bar(dark);
        if (hooks.set_menu_dark_mode) hooks.set_menu_dark_mode(dark);
    }
    if (published || flag_changed || letters_changed) call(hooks.repaint);
    return true;
}

// One sum serves both watches: generations 3 and 4 give 7, and when the 4 moves to 5 the next call
// sees 8, returns true once and then false. The static is shared, so a second caller would take
// the change away from the check.
bool watchers_changed() {
    static std::uint64_t last_sum = 0;
    const std::uint64_t sum =
        app::lookwatch::system_look_watch()->generation() + app::lookwatch::theme_files_watch()->generation();
    const bool changed = sum != last_sum;
    last_sum = sum;
    return changed;
}

// The native look's refresh is in native_theme.cpp.
bool refresh_pywal(const std::optional<app::lookwatch::ThemeFileSnapshot>& snapshot) {
    return follow_theme_file(snapshot);
}

// The lambdas hold their own copies of wake, and the text reader is copied as it is now: setting
// another one later doesn't reach a check already made.
CheckSources watch_sources(const app::WakeFunction& wake) {
    list_themes_in_watch();
    return {
        .watchers_changed = [] { return watchers_changed(); },
        .desktop_dark = [wake] { return app::lookwatch::read_system_look(wake).apps_dark; },
        .pywal_snapshot = [wake] { return app::lookwatch::read_theme_files(wake); },
        .desktop_text_size = desktop_text_reader(),
        .desktop_letters_always =
            [wake] { return app::lookwatch::read_system_look(wake).xsettings_auto_mnemonics == false; },
    };
}

void set_desktop_text_reader(std::function<std::optional<float>()> reader) { desktop_text_reader() = std::move(reader); }

void evaluate_dark_mode(const DarkModeSettings& settings, const app::WakeFunction& wake) {
    set_dark_mode(dark_mode_from(settings, app::lookwatch::read_system_look(wake).apps_dark));
}

void frame_check(const DarkModeSettings& settings, const CheckHooks& hooks, const app::WakeFunction& wake) {
    auto& check = window_check();
    if (!check) check.emplace(watch_sources(wake));
    check->run(settings, ThemeCheck::Clock::now(), hooks);
}

// Before the first frame there is nothing to force: the first always checks.
void force_check() {
    if (auto& check = window_check()) check->force();
}

}  // namespace harvel::ui::theme

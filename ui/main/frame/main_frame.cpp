#include "ui/main/frame/main_frame.h"

#include <memory>

#include "app/made/process_values.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "logging/logger.h"
#include "ui/access/screen_reader_bridge.h"
#include "ui/dialogs/native/host_dialogs.h"
#include "ui/droptarget/frame_drops.h"
#include "ui/dialogs/frame/window_fit.h"
#include "ui/dialogs/order/pending_steps.h"
#include "ui/progress/torrent_files/torrent_files_window.h"
#include "ui/torrent_add/add_torrent_window.h"
#include "ui/progress/window/progress_step.h"
#include "ui/fileicons/file_icon_cache.h"
#include "ui/host/desktop/window_looks.h"
#include "ui/host/window/main_window.h"
#include "ui/host/window/zoom.h"
#include "ui/iconset/icon_set.h"
#include "ui/main/frame/main_panel.h"
#include "ui/memory/input/zoom_step.h"
#include "ui/memory/access/access_bridge.h"
#include "ui/memory/widget_ui.h"
#include "ui/pickers/app_pickers.h"
#include "ui/pickers/pick.h"
#include "ui/theme/apply.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/files/theme_file.h"
#include "ui/theme/publication.h"
#include "ui/theme/start_look.h"
#include "ui/theme/theme_check.h"
#include "ui/theme/toolkit_style.h"

namespace harvel::ui::mainframe {
namespace {

theme::DarkModeSettings dark_mode_settings(const model::Settings& settings) {
    return {.always_dark = settings.always_dark, .dark_mode_support = settings.dark_mode_support};
}

// What the renderer clears to is the window's face: the theme's window
// colour of the palette in use, premultiplied.
host::ClearColour face_colour() {
    const theme::Colour colour = theme::active_palette().window;
    const float alpha = static_cast<float>(theme::alpha_of(colour)) / 255.0F;
    auto channel = [alpha](std::uint8_t value) { return static_cast<float>(value) / 255.0F * alpha; };
    return {channel(theme::red_of(colour)), channel(theme::green_of(colour)), channel(theme::blue_of(colour)),
            alpha};
}

// The theme the setting names once it changed (a Theme command); the one
// the window started with may be QRV_THEME's. A theme that can't be read
// is logged and the classic look stands in.
void follow_theme_setting(const std::string& name, std::string& followed) {
    if (name == followed) return;
    followed = name;
    for (const auto& problem : theme::apply(name)) {
        logging::logger("harvel::ui")->warn("the theme {} was not applied: {}", name, problem);
    }
    theme::apply_style();
    theme::force_check();
}

// The text engine the dialogs draw with, made here when the host has none
// yet; it lives as long as the pass.
std::shared_ptr<text::TextEngine> dialog_text(host::WindowHost& host, const app::WakeFunction& wake) {
    if (host.text_engine()) return {};
    auto made = text::TextEngine::create({.finder = {}, .opener = {}, .wake = [wake] { wake(); }});
    if (!made) {
        logging::logger("harvel::ui")->warn("the text engine did not start: dialogs show no text");
        return {};
    }
    std::shared_ptr<text::TextEngine> engine = std::move(*made);
    const std::string language(i18n::ui_language());
    engine->refresh_fonts(language);
    engine->configure_text_path(language, true, i18n::ui_is_rtl());
    host.set_text_engine(engine.get());
    return engine;
}

// Stops the screen reader's bridge when the main window's pass ends.
struct BridgeRun {
    explicit BridgeRun(const app::WakeFunction& wake) {
        access::start_screen_reader_bridge({.application = "Harvel", .wake = [wake] { wake(); }});
    }
    BridgeRun(const BridgeRun&) = delete;
    BridgeRun& operator=(const BridgeRun&) = delete;
    ~BridgeRun() { access::stop_screen_reader_bridge(); }
};

// The file-icon worker's wake when an icon arrived: the next frame of the
// main window and the dialogs, which paint from the same cache.
class IconArrived final : public app::FrameRequester {
public:
    explicit IconArrived(app::WakeFunction wake) : wake_(std::move(wake)) {}
    void request_frame() override { wake_(); }

private:
    app::WakeFunction wake_;
};

}  // namespace

host::FrameBody main_window_pass(app::App& app, host::WindowHost& host, const app::WakeFunction& wake) {
    // A theme's own icons folder becomes its icon set before any theme loads.
    theme::set_icon_folder_loader(themeicons::load_folder_set);
    app.theme_file_sink = [](const std::filesystem::path& path) -> std::expected<std::string, std::string> {
        auto added = theme::themefile::add(path);
        if (!added) {
            return std::unexpected(i18n::format_named(i18n::tr("This file can't be used as a theme: {error}"),
                                                      {{"error", added.error()}}));
        }
        return *added;
    };
    theme::start_look(app.settings.theme, dark_mode_settings(app.settings), wake);
    auto engine = dialog_text(host, wake);
    auto dialogs_of_host = std::make_shared<dialogs::HostDialogs>(host, host.text_engine());
    fileicons::file_icon_cache().set_frame_requester(std::make_shared<IconArrived>(wake));
    auto window = std::make_shared<MainWindowState>();
    auto drops = std::make_shared<droptarget::FrameDrops>();
    // Off-screen runs have no reader to talk to.
    auto reader = app::offscreen() ? nullptr : std::make_shared<BridgeRun>(wake);
    return [&app, &host, wake, followed = app.settings.theme, engine, dialogs_of_host, window, drops,
            reader](host::Ui& pass) mutable {
        dialogs::HostDialogs& dialog_host = *dialogs_of_host;
        // A reader's actions reach every window's memory before its pass.
        access::forward_requests();
        memory::WidgetUi ui(pass, host.text_engine());
        memory::ui_access::name_window(ui, host::main_window_title());
        // Before the App's update, which stores a changed zoom.
        memory::keep_zoom(ui);
        const theme::CheckHooks theme_hooks{
            .restyle = [] { theme::apply_style(); },
            .apply_dark_mode = [] { theme::apply_dark_mode(); },
            .set_title_bar =
                [](bool dark) { return host::win32::set_dark_title_bar(host::main_window_title(), dark); },
            .set_menu_dark_mode = [](bool dark) { host::win32::set_menu_dark_mode(dark); },
            .repaint = [&app] { app.ctx->request_repaint(); },
        };
        app.update({
            .picker_answer = [&ui](std::string_view id) { return pickers::winui::pick_answer(ui, id); },
            .keep_windows_inactive = [] { host::win32::no_activate_own_windows(); },
            .fit_main_window =
                [&](double width, double height) {
                    app::FrameContext& context = pass.frame_context();
                    dialogs::fit_window_to_monitor(
                        context, dialog_host.screen(context.zoom(), context.pixels_per_point()),
                        {static_cast<float>(width), static_cast<float>(height)}, std::nullopt);
                },
            .drops =
                [&] {
                    droptarget::frame_drops(app, ui, host, *drops, wake);
                    window->drag_over = drops->main.dragging();
                },
            .theme =
                [&] {
                    follow_theme_setting(app.settings.theme, followed);
                    theme::frame_check(dark_mode_settings(app.settings), theme_hooks, wake);
                    // Every window lays out at the desktop's text size as
                    // at a larger interface size.
                    pass.frame_context().set_text_scale(theme::desktop_text_scale());
                },
            .main_window =
                [&] {
                    host.background = face_colour();
                    main_window_panel(app, ui, *window);
                },
            .dialogs =
                [&] {
                    dialogs::DialogOwner owner{.host = dialog_host, .ui = ui,
                                               .zoom = pass.frame_context().zoom()};
                    dialogs::remember_owner_rect(owner);
                    dialogs::apply_pending(app, owner,
                                          {.progress_windows = &progress::show_progress_windows,
                                           .torrent_files = &progress::show_torrent_files,
                                           .add_torrent = &torrent_add::show_add_torrent});
                },
        });
        // Asked during this frame's update, filed now: their dialogs start
        // at the end of this frame.
        pickers::file_app_pickers(ui);
    };
}

}  // namespace harvel::ui::mainframe

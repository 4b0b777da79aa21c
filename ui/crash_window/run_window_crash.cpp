// The crash monitor's window; see run_window_crash.h.
#include "ui/crash_window/run_window_crash.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

#include "app/crashui/code_host.h"
#include "app/made/process_values.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "ipc/data_dir.h"
#include "logging/logger.h"
#include "model/store/store.h"
#include "platform/x11/lost_display.h"
#include "ui/crash_window/crash_actions.h"
#include "ui/crash_window/crash_report_window.h"
#include "ui/host/desktop/lookups.h"
#include "ui/host/renderer/backend_choice.h"
#include "ui/host/renderer/failure_records.h"
#include "ui/host/start/renderer_attempts.h"
#include "ui/host/window/zoom.h"
#include "ui/host/window_host.h"
#include "ui/text/text_engine.h"
#include "ui/text/text_error.h"
#include "ui/theme/start_look.h"
#include "ui/theme/toolkit_style.h"

namespace harvel::ui::crash_window {
namespace {

void tell_crash_window_error(const std::string& error) {
    std::fputs(i18n::format_named(i18n::tr("Error: {error}"), {{"error", error}}).append("\n").c_str(), stderr);
}

// The monitor draws on the road the settings and the records choose, but
// as a second program: it leaves no start marker and never relaunches.
host::BackendChoice crash_window_renderer(const model::Settings& settings, const std::filesystem::path& data) {
    const host::FailureRecords records(data, host::renderer_failures());
    host::BackendChoice choice = host::choose_backend(settings.renderer, host::requested_backend({}),
                                                      records.markers_present_flags(), app::offscreen());
    choice.guarded.clear();
    choice.markers_on = false;
    return choice;
}

// The monitor's events since the last frame: an application that answers
// again says so; every other event is dropped.
void drain_events(CrashWindowView& view, crash::EventReceiver& events) {
    while (const auto event = events.try_receive()) {
        if (std::holds_alternative<crash::AnswersAgainEvent>(*event)) view.situation.answers_again = true;
    }
}

// The frame's view of the job and of the application.
void refresh_view(CrashWindowView& view, app::CrashWindowInput& input,
                  const std::optional<app::CodeHost>& code_host) {
    const bool had_report = view.state.report.has_value();
    view.state = input.shared.snapshot();
    view.state.issue = usable_issue(code_host, std::move(view.state.issue));
    view.situation.reason = input.crash_case.reason;
    view.situation.alive = input.application.alive();
    drain_events(view, input.events);
    view.can_send = code_host.has_value();
    // The dump's file is looked at once, when the report comes.
    if (!had_report && view.state.report) {
        std::error_code error;
        view.dump_readable = view.state.report->dump_path && std::filesystem::is_regular_file(*view.state.report->dump_path, error);
    }
}

}  // namespace

std::optional<int> run_window_crash(app::CrashWindowInput& input) {
    const std::filesystem::path& data = input.crash_case.data_folder;
    const model::Settings settings = model::store::load_settings().value_or(model::Settings{});
    i18n::set_ui_language(settings.language);
    // No display: the monitor stays window-less and only writes its report.
    if (!host::WindowHost::open()) return std::nullopt;
    const double scale = host::interface_scale(settings.interface_size);
    host::FailureRecords no_records(std::nullopt, host::renderer_failures());
    auto opened = host::open_on_a_renderer(
        crash_window_renderer(settings, data),
        [scale] {
            host::WindowDescription description = host::app_viewport();
            description.title = i18n::tr(crash_window_title);
            description.inner_size = host::Size{crash_window_size.width * scale, crash_window_size.height * scale};
            // No window of ours is left to stand over: centred on the screen.
            if (const auto work = host::win32::work_area_at(0, 0)) {
                description.position =
                    host::Position{static_cast<double>(work->left + work->right) / 2 - description.inner_size->width / 2,
                                   static_cast<double>(work->top + work->bottom) / 2 - description.inner_size->height / 2};
            }
            return description;
        },
        scale, no_records);
    if (!opened) {
        tell_crash_window_error(opened.error().user_text());
        return 1;
    }
    host::WindowHost& window_host = *opened->host;
    auto wake = window_host.wake_signal();
    input.wake->fill(wake);
    auto made = text::TextEngine::create({.finder = {}, .opener = {}, .wake = [wake] { wake->request_frame(); }});
    if (!made) {
        tell_crash_window_error(text::user_text(made.error()));
        return 1;
    }
    text::TextEngine& engine = **made;
    const std::string language(i18n::ui_language());
    engine.refresh_fonts(language);
    engine.configure_text_path(language, settings.smooth_text, i18n::ui_is_rtl());
    window_host.set_text_engine(&engine);
    theme::start_look(settings.theme, {.always_dark = settings.always_dark,
                                       .dark_mode_support = settings.dark_mode_support},
                      app::WakeFunction(input.wake));

    const std::optional<app::CodeHost> code_host = app::code_host();
    const CrashActionPeers peers{code_host, input.crash_case.dump.value_or(data)};
    CrashWindowState state;
    CrashWindowView view;
    view.situation.answers_again = input.crash_case.records.answers_again;
    bool styled = false;
    bool closed = false;
    auto ran = window_host.run({
        .logic = {},
        .update = memory::memory_body(&engine,
                                      [&](memory::WidgetUi& ui) {
                                          if (!styled) {
                                              theme::apply_style();
                                              styled = true;
                                          }
                                          refresh_view(view, input, code_host);
                                          const CrashAction action = crash_report_window(state, ui, view);
                                          carry_out(action, view, peers);
                                          if (action == CrashAction::Close || view.restart_asked) closed = true;
                                      }),
        .close_asked = [&closed] { closed = true; },
        // Without its X server the window can draw nothing more: the
        // monitor goes on to write its report and ends.
        .keep_running = [&closed] { return !closed && !platform::x11::display_lost(); },
        .after_draw = {},
        .redraw_unchanged = false,
        .card_reset = {},
    });
    // Close stops the symbol download and the search; the monitor then
    // waits for the job, so the report is always written.
    input.cancel.cancel();
    if (platform::x11::display_lost()) {
        logging::logger(app::crashui_log_target)->info("crash window closed: the display is gone");
        // Its windows and context are left as they are: taking them down
        // would talk to a server that is not there.
        (void)opened->host.release();
        return 1;
    }
    logging::logger(app::crashui_log_target)->info("crash window closed");
    if (view.restart_asked) {
        restart_harvel(input.application,
                       app::crash_buttons(view.situation, view.state.report.has_value(), false).end_first, data);
    }
    if (!ran) {
        tell_crash_window_error(ran.error().user_text());
        return 1;
    }
    return 0;
}

}  // namespace harvel::ui::crash_window

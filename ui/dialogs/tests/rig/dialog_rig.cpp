// The dialog rig: the real host showing one chosen dialog over a stand-in
// of the main window ("Harvel", 930 × 470), for the tests on Xvfb. It
// prints "rig drawn" once its fonts are in, "dialog pass N hidden" or
// "visible" for the dialog's first three passes, and "answer Closed" or
// "answer Done" when the dialog answers (it then stays without a dialog).
// Lines on stdin change it while it runs: "zoom 1.25", "open" (shows the
// dialog again), "quit".
//
// `qr` draws the QR code of the text in the main window instead.
// `add-url` opens Add URL over a history of three addresses (the second
// 100 characters long) and one site login (files.example.com), asks the
// real clipboard when it opens, and prints "accepted TEXT" on OK.
//
// Usage: dialog_rig notice|question|limit|duplicate|qr|add-url [--caption LOOK]
//        [--text TEXT]; LANGUAGE=fa runs it in Persian.

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/watch/clipboard_service.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "ui/dialogs/add_url/add_url_dialog.h"
#include "ui/dialogs/helpers/qr_code.h"
#include "ui/dialogs/native/host_dialogs.h"
#include "ui/dialogs/notice/notice_dialogs.h"
#include "ui/host/window/zoom.h"
#include "ui/host/window_host.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/publication.h"
#include "ui/theme/start_look.h"
#include "ui/theme/toolkit_style.h"

namespace {

using namespace harvel::ui;

struct Commands {
    std::mutex mutex;
    std::deque<std::string> lines;
    std::deque<std::string> take() {
        std::lock_guard lock(mutex);
        return std::exchange(lines, {});
    }
};

struct Rig {
    std::string kind;
    std::string text = "The file report.pdf could not be opened: it is no longer where it was saved.";
    int caption = 0;
    std::optional<harvel::app::AddUrlDialog> add_url{};
    harvel::model::Settings settings{};
};

const std::string long_entry = "https://files.example.com/" + std::string(62, 'a') + "/the-end.iso";

harvel::app::AddUrlDialog fresh_add_url() {
    return harvel::app::AddUrlDialog::create(
        {"https://first.example.com/a.zip", long_entry, "ftp://ftp.example.org/pub/b.tar"},
        harvel::app::clipboard::ask());
}

dialogs::DialogStep<> show(Rig& rig, dialogs::DialogOwner& owner) {
    if (rig.kind == "add-url") {
        if (!rig.add_url) rig.add_url = fresh_add_url();
        auto step = dialogs::add_url_window(owner, *rig.add_url, rig.settings);
        if (auto* done = std::get_if<dialogs::Done<harvel::app::AcceptedAddress>>(&step)) {
            std::printf("accepted %s\n", done->value.text.c_str());
            std::fflush(stdout);
            rig.add_url.reset();
            return dialogs::Done<std::monostate>{};
        }
        if (dialogs::kind_of(step) == dialogs::StepKind::closed) rig.add_url.reset();
        return dialogs::kind_of(step) == dialogs::StepKind::closed ? dialogs::DialogStep<>{dialogs::Closed{}}
                                                                     : dialogs::DialogStep<>{dialogs::Open{}};
    }
    if (rig.kind == "question") {
        return dialogs::confirm_window(
            owner, {.question = harvel::i18n::format_named(
                        harvel::i18n::tr("Delete the queue \"{queue}\"? Its downloads stay in the list."),
                        {{"queue", "Main"}}),
                    .title = "Delete queue"});
    }
    if (rig.kind == "limit") {
        return dialogs::limit_notice_window(
            owner, {harvel::i18n::format_named(
                        harvel::i18n::tr("The download limit ({mb} MBytes every {hours} hours) has been reached."),
                        {{"mb", "500"}, {"hours", "24"}}),
                    harvel::i18n::format_named(
                        harvel::i18n::tr("Downloads stopped and will resume automatically at {time}."),
                        {{"time", "9:05 PM"}})});
    }
    if (rig.kind == "duplicate") return dialogs::notice_window(owner, "duplicate", "Duplicate download link", rig.text);
    return dialogs::notice_window(owner, "notice", "Open", rig.text);
}

std::string_view id_of(const Rig& rig) {
    if (rig.kind == "add-url") return "add-url";
    if (rig.kind == "question") return "confirm-Delete queue";
    if (rig.kind == "limit") return "limit-notice";
    if (rig.kind == "duplicate") return "duplicate";
    return "notice";
}

int run(Rig& rig) {
    const char* language = std::getenv("LANGUAGE");
    const std::string lang = language && std::string_view(language).starts_with("fa") ? "fa" : "en";
    harvel::i18n::set_ui_language(lang);
    auto opened = host::WindowHost::open();
    if (!opened) {
        std::fprintf(stderr, "dialog_rig: %s\n", opened.error().user_text().c_str());
        return 1;
    }
    host::WindowHost& window_host = **opened;
    auto wake = window_host.wake_signal();
    auto made = text::TextEngine::create({.finder = {}, .opener = {}, .wake = [wake] { wake->request_frame(); }});
    if (!made) return 1;
    text::TextEngine& engine = **made;
    engine.refresh_fonts(lang);
    engine.configure_text_path(lang, true, harvel::i18n::ui_is_rtl());
    window_host.set_text_engine(&engine);
    const auto handle = harvel::app::WakeHandle::make_empty();
    handle->fill(wake);
    harvel::app::clipboard::set_context(harvel::app::WakeFunction(handle));
    rig.settings.site_logins.push_back({"files.example.com", "ann", "secret"});
    theme::start_look("classic", theme::DarkModeSettings{}, harvel::app::WakeFunction(handle));
    if (rig.caption != 0) {
        theme::Theme captioned = theme::current();
        captioned.controls.caption = static_cast<std::uint8_t>(rig.caption);
        theme::publish(captioned);
    }

    double zoom = host::interface_scale(100);
    host::WindowDescription description = host::app_viewport();
    description.title = "Harvel";
    description.inner_size = host::Size{930 * zoom, 470 * zoom};
    description.position = host::Position{200, 150};
    if (auto shown = window_host.open_main(description, zoom); !shown) {
        std::fprintf(stderr, "dialog_rig: %s\n", shown.error().user_text().c_str());
        return 1;
    }

    Commands commands;
    std::thread([&commands, wake] {
        for (std::string line; std::getline(std::cin, line);) {
            {
                std::lock_guard lock(commands.mutex);
                commands.lines.push_back(line);
            }
            wake->request_frame();
        }
    }).detach();

    dialogs::HostDialogs dialog_host(window_host, &engine);
    bool open = true;
    bool quit = false;
    int passes = 0;
    int settled = 0;
    bool styled = false;
    auto ran = window_host.run({
        .logic = {},
        .update =
            [&](host::Ui& pass) {
                if (!styled) {
                    theme::apply_style();
                    styled = true;
                }
                memory::WidgetUi ui(pass, &engine);
                for (const std::string& line : commands.take()) {
                    if (line.starts_with("zoom ")) zoom = std::stod(line.substr(5));
                    if (line == "open") {
                        open = true;
                        passes = 0;
                    }
                    if (line == "quit") quit = true;
                }
                if (rig.kind == "qr") {
                    // The code alone, for a reader to decode from the screen.
                    dialogs::draw_qr_code(ui.painter(), {20, 20, 320, 320}, rig.text);
                    return;
                }
                if (!open) return;
                dialogs::DialogOwner owner{.host = dialog_host, .ui = ui, .zoom = zoom};
                dialogs::remember_owner_rect(owner);
                const dialogs::DialogStep<> step = show(rig, owner);
                if (passes < 3) {
                    host::NativeWindow* window = window_host.window(memory::root_id(id_of(rig)));
                    const bool visible = window && glfwGetWindowAttrib(window->glfw(), GLFW_VISIBLE);
                    std::printf("dialog pass %d %s\n", ++passes, visible ? "visible" : "hidden");
                    std::fflush(stdout);
                }
                if (dialogs::kind_of(step) != dialogs::StepKind::open) {
                    open = false;
                    std::printf("answer %s\n", dialogs::kind_of(step) == dialogs::StepKind::done ? "Done" : "Closed");
                    std::fflush(stdout);
                }
            },
        .close_asked = [&] { quit = true; },
        .keep_running = [&] { return !quit; },
        .after_draw =
            [&](host::WindowId id, int, int) {
                if (id != host::main_window_id || settled > 3) return;
                const bool searching = !engine.wait_for_fallbacks(std::chrono::milliseconds(0));
                settled = searching ? 0 : settled + 1;
                wake->request_frame();
                if (settled > 3) {
                    std::printf("rig drawn\n");
                    std::fflush(stdout);
                }
            },
        .card_reset = {},
    });
    if (!ran) {
        std::fprintf(stderr, "dialog_rig: %s\n", ran.error().user_text().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialog_rig notice|question|limit|duplicate|qr|add-url [--caption LOOK] [--text TEXT]\n");
        return 2;
    }
    Rig rig{.kind = argv[1]};
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--caption") == 0) rig.caption = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--text") == 0) rig.text = argv[i + 1];
    }
    return run(rig);
}

// A progress window and a sample dialog on the real host, for the frames
// test on Xvfb with openbox. `frames_demo progress` shows the progress
// window of a stand-in download ("46% big.bin", undecorated, its own
// caption with Close, a greyed Maximize and Minimize) over a stand-in of
// the main window ("Harvel"); `frames_demo dialog` a notice ("Open"). It
// prints "rig drawn" once its fonts are in, "minimize at X Y" (the drawn
// Minimize's centre in the window's points) for the progress window, and
// "answer Closed" (or "answer Hidden", "answer Done") when the window
// answers; the window is then gone and the program stays until stdin ends.

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "engine/url.h"
#include "model/records/item.h"
#include "ui/caption/caption_layout.h"
#include "ui/caption/caption_style.h"
#include "ui/dialogs/native/host_dialogs.h"
#include "ui/dialogs/notice/notice_dialogs.h"
#include "ui/dialogs/tests/rig/rig_host.h"
#include "ui/host/window/zoom.h"
#include "ui/host/window_host.h"
#include "ui/memory/widget_ui.h"
#include "ui/progress/window/progress_window.h"
#include "ui/theme/toolkit_style.h"

namespace {

using namespace harvel;
using namespace harvel::ui;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The drawn Minimize's centre, where the progress window's caption puts it.
void say_minimize_place() {
    const auto buttons = progress::progress_caption_buttons(false);
    const auto places =
        caption::caption_places(caption::caption_style(), {0, 0, progress::progress_width, 32}, buttons, false);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].kind != caption::CaptionKind::minimize) continue;
        const auto& slot = places.slots[i];
        say("minimize at " + std::to_string(static_cast<int>((slot.x0 + slot.x1) / 2)) + " " +
            std::to_string(static_cast<int>((slot.y0 + slot.y1) / 2)));
    }
}

std::string_view answer_of(const app::progress::ProgressAction& action) {
    if (std::holds_alternative<app::progress::Close>(action)) return "Closed";
    if (std::holds_alternative<app::progress::Hide>(action)) return "Hidden";
    if (std::holds_alternative<std::monostate>(action)) return {};
    return "Done";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc > 1 ? argv[1] : "";
    if (kind != "progress" && kind != "dialog") {
        std::fprintf(stderr, "usage: frames_demo progress|dialog\n");
        return 2;
    }
    auto opened = dialogs::testing::open_rig_host("frames_demo");
    if (!opened) return 1;
    dialogs::testing::RigHost& rig_host = *opened;
    host::WindowHost& window_host = *rig_host.host;
    text::TextEngine& engine = *rig_host.engine;
    const auto wake = window_host.wake_signal();
    const double zoom = host::interface_scale(100);
    if (!dialogs::testing::open_rig_main(rig_host, "frames_demo", zoom, 470)) return 1;
    std::atomic<bool> quit = false;
    std::thread([&quit, wake] {
        for (std::string line; std::getline(std::cin, line);) {}
        quit = true;
        wake->request_frame();
    }).detach();

    model::Item row = model::Item::create(7, *engine::Url::parse("http://127.0.0.1:8080/big.bin"),
                                          "/home/user/Downloads/big.bin", model::Category{});
    row.status = model::Status::Downloading;
    row.size = 200 * 1024 * 1024;
    row.downloaded = 92 * 1024 * 1024;
    app::progress::ProgressWindow progress_state = app::progress::ProgressWindow::new_state(7, true);

    dialogs::HostDialogs dialog_host(window_host, &engine);
    bool open = true;
    bool styled = false;
    if (kind == "progress") say_minimize_place();
    auto ran = window_host.run({
        .logic = {},
        .update =
            [&](host::Ui& pass) {
                if (!styled) {
                    theme::apply_style();
                    styled = true;
                }
                memory::WidgetUi ui(pass, &engine);
                if (!open) return;
                dialogs::DialogOwner owner{.host = dialog_host, .ui = ui, .zoom = zoom};
                dialogs::remember_owner_rect(owner);
                std::string_view answer;
                if (kind == "progress") {
                    const auto result = progress::progress_window(owner, progress_state, {.row = row});
                    answer = answer_of(result.action);
                } else {
                    const auto step = dialogs::notice_window(owner, "notice", "Open", "A sample dialog to close.");
                    const dialogs::StepKind got = dialogs::kind_of(step);
                    if (got != dialogs::StepKind::open) answer = got == dialogs::StepKind::done ? "Done" : "Closed";
                }
                if (!answer.empty()) {
                    open = false;
                    say("answer " + std::string(answer));
                }
            },
        .close_asked = [&] { quit = true; },
        .keep_running = [&] { return !quit; },
        .after_draw = [&](host::WindowId id, int, int) { rig_host.settle(id); },
        .card_reset = {},
    });
    if (!ran) {
        std::fprintf(stderr, "frames_demo: %s\n", ran.error().user_text().c_str());
        return 1;
    }
    return 0;
}

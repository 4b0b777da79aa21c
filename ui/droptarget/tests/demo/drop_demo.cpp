// The drop windows' test program: the floating drop target and a stand-in
// for the main window (its list area framed while a drag is over it), both
// over the drop layer, with a recording handler (every Enter, Position,
// Leave and Drop and the bytes as sent; it accepts any drag and hands the
// first offered type's bytes on) or, with `--reader`, the drop reader.
// It prints, one line each: "colours FILL EDGE HOT_FILL HOT_EDGE FRAME",
// "ready" once both windows are shown, "hover WINDOW 0|1" on changes and
// "dropped WINDOW TEXT" for each text (texts escaped: \\, \n, \r, \xHH).
// `--target X Y` places the drop target (screen points).

#include <GLFW/glfw3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "ui/droptarget/drag_frame.h"
#include "ui/droptarget/drop_reader.h"
#include "ui/droptarget/drop_target_window.h"
#include "ui/host/window_host.h"
#include "ui/memory/widget_ui.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/start_look.h"
#include "ui/theme/toolkit_style.h"

namespace {

using namespace harvel;
using namespace harvel::ui;
using platform::drop::Offer;
using platform::drop::Step;

// Held by `say` across the print and the flush, so lines from the handlers and from the frame pass
// cannot mix.
std::mutex print_mutex;

// Keeps any text on one output line. The backslash is doubled so that an escape can be told from
// the same characters in the input; bytes from 0x7f up are escaped one by one, so UTF-8 "é" comes
// out as \xc3\xa9.
std::string escaped(std::string_view bytes) {
    std::string out;
    for (const char ch : bytes) {
        // Needed for the hex below: where char is signed, 0xC3 would widen to ffffffc3 and the
        // short buffer would cut it to \xff.
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '\\') {
            out += "\\\\";
        } else if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

void say(const std::string& line) {
    const std::lock_guard lock(print_mutex);
    std::printf("%s\n", line.c_str());
    // A piped stdout is block-buffered, so without the flush a program waiting for "ready" might
    // not see it while the demo runs.
    std::fflush(stdout);
}

std::string hex_colour(theme::Colour colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", theme::red_of(colour), theme::green_of(colour),
                  theme::blue_of(colour));
    return text;
}

// Prints what one window's handler is called with, under the window's name. A drop can take two
// calls of `drop`: the first asks for a type's bytes, the next finds them in the offer and hands
// them on as the text.
class Recording final : public platform::drop::DropHandler {
public:
    explicit Recording(std::string window) : window_(std::move(window)) {}
    Step enter(const Offer& offer) override {
        std::string types;
        for (const auto& type : offer.types) types += " " + type;
        say("event " + window_ + " enter" + types);
        return {.read = std::nullopt, .accept = !offer.types.empty(), .texts = {}};
    }
    void position() override {
        // `exchange` returns the old value, so only the first position of a drag prints; `leave`
        // and `drop` clear the flag for the next drag.
        if (!positioned_.exchange(true)) say("event " + window_ + " position");
    }
    void leave() override {
        positioned_ = false;
        say("event " + window_ + " leave");
    }
    Step drop(const Offer& offer) override {
        positioned_ = false;
        if (offer.types.empty()) return {};
        const std::string& type = offer.types.front();
        const auto found = offer.bytes.find(type);
        if (found == offer.bytes.end()) {
            // A type already listed as unreadable is refused here, as asking for it again would
            // never end.
            const bool failed = std::ranges::find(offer.unreadable, type) != offer.unreadable.end();
            if (failed) return {};
            // Not a verdict yet: with `read` set, the caller is to fetch these bytes and call
            // again.
            return {.read = type, .accept = false, .texts = {}};
        }
        say("event " + window_ + " drop " + type + " " + escaped(found->second));
        return {.read = std::nullopt, .accept = true, .texts = {found->second}};
    }

private:
    std::string window_;
    std::atomic<bool> positioned_{false};
};

}  // namespace

// Returns 2 for bad arguments, 1 when the host, the main window or the run fails, and 0 once the
// window has been closed.
int main(int argc, char** argv) {
    bool reader = false;
    widgets::Point target_at{900, 200};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reader") == 0) {
            // Both numbers must follow: "--target 900" alone falls through to the usage line.
            reader = true;
        } else if (std::strcmp(argv[i], "--target") == 0 && i + 2 < argc) {
            target_at = {std::strtof(argv[i + 1], nullptr), std::strtof(argv[i + 2], nullptr)};
            i += 2;
        } else {
            std::fprintf(stderr, "usage: drop_demo [--reader] [--target X Y]\n");
            return 2;
        }
    }
    auto opened = host::WindowHost::open();
    if (!opened) {
        std::fprintf(stderr, "drop_demo: %s\n", opened.error().user_text().c_str());
        return 1;
    }
    host::WindowHost& window_host = **opened;
    auto wake_signal = window_host.wake_signal();
    const std::function<void()> wake = [wake_signal] { wake_signal->request_frame(); };
    const auto handle = app::WakeHandle::make_empty();
    handle->fill(wake_signal);
    // Set before the palette is read below, so the printed colours belong to the look that is
    // started here.
    theme::start_look("classic", theme::DarkModeSettings{}, app::WakeFunction(handle));

    host::WindowDescription description = host::app_viewport();
    description.title = "drop demo main";
    description.inner_size = host::Size{640, 400};
    description.position = host::Position{100, 100};
    if (auto shown = window_host.open_main(description, 1); !shown) {
        std::fprintf(stderr, "drop_demo: %s\n", shown.error().user_text().c_str());
        return 1;
    }
    const theme::Palette& palette = theme::active_palette();
    // The last two values are both the accent, once as the hot edge and once as the frame around
    // the list.
    say("colours " + hex_colour(palette.window) + " " + hex_colour(palette.drop_target_edge) + " " +
        hex_colour(palette.highlight_hot) + " " + hex_colour(palette.accent) + " " + hex_colour(palette.accent));

    std::shared_ptr<platform::drop::DropHandler> main_handler;
    std::shared_ptr<platform::drop::DropHandler> target_handler;
    if (reader) {
        // One reader can serve both windows, while the recording handlers are separate because
        // each prints its own window's name.
        main_handler = target_handler = std::make_shared<droptarget::DropReader>();
    } else {
        main_handler = std::make_shared<Recording>("main");
        target_handler = std::make_shared<Recording>("target");
    }
    // These and the flags below live outside the update lambda, which captures them by reference,
    // so registrations and hover states carry over from frame to frame.
    droptarget::DropState main_drop(main_handler);
    droptarget::DropTargetState target(target_at, target_handler);
    bool closed = false;
    bool ready = false;
    bool main_hover = false;
    bool target_hover = false;
    std::uint64_t frames = 0;
    auto ran = window_host.run({
        .logic = {},
        .update =
            [&](host::Ui& pass) {
                memory::WidgetUi ui(pass, nullptr);
                const host::WindowReport& report = ui.window();
                window_host.background = {0.9F, 0.9F, 0.9F, 1};
                const widgets::Rect list{10, 40, report.width - 10, report.height - 10};
                widgets::fill_rect(ui.painter(), list, palette.window, 0);
                // Only drops are printed; double-clicks, right-clicks and moves are taken from the
                // list and ignored.
                for (auto& event : droptarget::drop_target_window(target, ui, window_host, wake)) {
                    if (event.kind == app::DropTargetEvent::Kind::Dropped) say("dropped target " + escaped(event.text));
                }
                host::NativeWindow* native = window_host.window(host::main_window_id);
                for (auto& text : main_drop.take_dropped(native ? native->glfw() : nullptr, wake)) {
                    say("dropped main " + escaped(text));
                }
                if (main_drop.dragging()) droptarget::paint_drag_frame(ui.painter(), list);
                // Compared with the last printed state, so a drag resting over the window for many
                // frames gives one "hover main 1" and, when it ends, one "hover main 0".
                if (main_drop.dragging() != main_hover) {
                    main_hover = main_drop.dragging();
                    say(std::string("hover main ") + (main_hover ? "1" : "0"));
                }
                if (target.drop.dragging() != target_hover) {
                    target_hover = target.drop.dragging();
                    say(std::string("hover target ") + (target_hover ? "1" : "0"));
                }
                // The counter comes last in the chain, so it rises only in passes where the target
                // is set up and both windows are registered: passes one to three stay silent and
                // the fourth prints "ready".
                if (!ready && target.set_up && target.drop.registered() && main_drop.registered() && ++frames > 3) {
                    ready = true;
                    say("ready");
                }
                // Until then each pass asks for the next, as the count needs passes even without
                // input; afterwards the timed request below keeps hover changes noticed within
                // about 100 ms.
                if (!ready) pass.frame_context().request_repaint();
                // Paint the hover the frame after it changed.
                pass.frame_context().request_repaint_after(std::chrono::milliseconds(100));
            },
        .close_asked = [&] { closed = true; },
        .keep_running = [&] { return !closed; },
        .after_draw = {},
        .card_reset = {},
    });
    if (!ran) {
        std::fprintf(stderr, "drop_demo: %s\n", ran.error().user_text().c_str());
        return 1;
    }
    return 0;
}

#pragma once
// The window thread's host: GLFW on the X display, the main window and the
// secondary windows it asks for, one ImGui context and one renderer each,
// and the loop that draws frames on demand. Each frame runs the logic hook
// (the App's tick), then the main window's pass with the update hook, which
// may show secondary windows for this frame; a secondary window not asked
// for in a main-window frame is closed. A tick the idle pace alone brought
// may end after the logic, the windows keeping their last frame (`still`). Only this thread touches GLFW or GL.

#include <chrono>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "ui/host/frame/frame_pacer.h"
#include "ui/host/frame/host_context.h"
#include "ui/host/frame/ui.h"
#include "ui/host/frame/window_frame.h"
#include "ui/host/host_error.h"
#include "ui/host/render/gl_renderer.h"
#include "ui/host/render/glyph_textures.h"
#include "ui/host/render/textures.h"
#include "ui/host/window/glfw_session.h"
#include "ui/host/window/native_window.h"
#include "ui/host/window/window_description.h"

namespace harvel::ui::host {

// The main window's handle in the host's table.
inline constexpr WindowId main_window_id = 0;

struct HostHooks {
    std::function<void()> logic;  // before the main window's pass
    FrameBody update;             // the main window's pass
    // The main window's close button (its CloseEvent also reaches the pass).
    std::function<void()> close_asked;
    // Between frames: false ends the loop.
    std::function<bool()> keep_running;
    // After a window's frame, before its buffers swap, its context current.
    // A frame that would paint what the window shows already is not drawn
    // again, unless `redraw_unchanged`: for those who read the pixels back.
    std::function<void(WindowId, int width, int height)> after_draw;
    bool redraw_unchanged = false;
    // After the logic of a frame the idle pace alone brought (no input, no
    // wake, no deadline, nor any asked by the logic): true when nothing the
    // main window shows can have changed. That frame is then not built at
    // all (no ImGui frame, so no widget loses its focus or hover) and the
    // window keeps what it shows. A frame is built all the same while a
    // secondary window is open, and at least every `longest_kept_frame`.
    // None: every frame is built.
    std::function<bool()> still = {};
    // The card was reset under a window's context; none: the run ends
    // with the error.
    std::function<void()> card_reset;
};

// The longest a window keeps its last frame while the App stays still.
inline constexpr std::chrono::seconds longest_kept_frame{10};

class WindowHost {
public:
    // GLFW on the X display, its windows' contexts made by `road`; without
    // a display, why. One host at a time: another may open once it is gone,
    // on the `session` the last one held when given.
    static std::expected<std::unique_ptr<WindowHost>, HostError> open(ContextRoad road = ContextRoad::Glx,
                                                                      std::shared_ptr<GlfwSession> session = {});
    // Whether the X display can be reached at all, as `open` would tell
    // it, over a connection made and closed at once: without GLFW's start
    // (its input method, keyboard tables and monitors).
    static std::expected<void, HostError> display_reachable();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;
    ~WindowHost();

    // What a made context must be to be drawn on: asked before the renderer
    // compiles its shaders there.
    using ContextCheck = std::function<std::expected<void, HostError>(const ContextFacts&)>;
    std::expected<void, HostError> open_main(const WindowDescription& description, double zoom,
                                             const ContextCheck& check = {});

    // Until `keep_running` says no, or an error.
    std::expected<void, HostError> run(const HostHooks& hooks);

    // What any thread wakes the loop with.
    std::shared_ptr<WakeSignal> wake_signal() const { return wake_; }
    HostContext& context() { return context_; }
    TextureStore& textures() { return textures_; }
    // The engine whose glyph pages every window's frames draw with; the
    // host uploads them before each draw. It must outlive the host's run.
    void set_text_engine(text::TextEngine* engine) { text_ = engine; }
    text::TextEngine* text_engine() const { return text_; }
    NativeWindow* window(WindowId id);
    // Premultiplied: what a window shows where nothing is painted.
    ClearColour background{0.831F, 0.816F, 0.784F, 1.0F};

    // What the main window's context says of itself.
    ContextFacts main_context_facts() const;
    const std::shared_ptr<GlfwSession>& session() const { return session_; }

    // Frames drawn of the main window so far.
    std::uint64_t frames() const { return main_ ? main_->frame->frames() : 0; }

private:
    struct HostedWindow {
        std::unique_ptr<NativeWindow> native;
        std::unique_ptr<WindowFrame> frame;
        std::optional<GlRenderer> renderer;
        // What the window shows: its last drawn frame's fingerprint and the
        // textures' changes then.
        std::optional<std::uint64_t> shown;
        std::uint64_t shown_textures = 0;
        // The framebuffer's size then; after it changed, the next frame is
        // drawn too (the driver may take the new size a frame late).
        std::pair<int, int> shown_size{0, 0};
        bool settling = false;
    };

    WindowHost(ContextRoad road, std::shared_ptr<GlfwSession> session);
    std::expected<std::unique_ptr<HostedWindow>, HostError> make_window(const WindowDescription& description,
                                                                        NativeWindow* owner,
                                                                        const ContextCheck& check = {});
    std::expected<void, HostError> frame(const HostHooks& hooks, bool paced);
    bool keeps_last_frame(const HostHooks& hooks) const;
    std::expected<void, HostError> draw(WindowId id, HostedWindow& window, const FrameBody& body,
                                        const ShowWindow& show, bool main, const HostHooks& hooks);
    void show_secondary(WindowId id, const WindowDescription& description, const FrameBody& body,
                        const HostHooks& hooks);
    std::expected<void, HostError> check_reset(HostedWindow& window, const HostHooks& hooks);
    void wait_for_frame();
    double input_time(NativeWindow::Clock::time_point now) const;

    ContextRoad road_;
    std::shared_ptr<GlfwSession> session_;  // let go of last, after the windows
    void (*reset_status_)() = nullptr;  // the context's reset status, when it has one
    FramePacer pacer_;
    std::shared_ptr<WakeSignal> wake_;  // made before the context that hands it out
    HostContext context_{pacer_, wake_};
    KeptHooks kept_hooks_;  // shared by every window's frames
    TextureStore textures_;
    text::TextEngine* text_ = nullptr;
    GlyphTextures glyph_textures_;
    std::unique_ptr<HostedWindow> main_;
    std::map<WindowId, std::unique_ptr<HostedWindow>> secondary_;
    std::set<WindowId> asked_this_frame_;
    std::optional<HostError> failed_;
    double zoom_ = 1;
    NativeWindow::Clock::time_point started_ = NativeWindow::Clock::now();
    FramePacer::Clock::time_point last_built_{};  // the main window's last frame built
};

}  // namespace harvel::ui::host

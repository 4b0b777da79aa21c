#pragma once
// One native window's ImGui context and its frames: each frame feeds the
// context's input from the frame's events, runs the body inside a window
// that covers the whole native window, reruns a pass the body discarded
// (with the same input; only the last is drawn), then runs the end-of-frame
// hooks. No window system and no GL here, so the headless harness runs the
// very same frames.

#include <cstdint>
#include <optional>

#include "app/core/frame_context.h"
#include "ui/host/frame/frame_input.h"
#include "ui/host/frame/ui.h"

struct ImDrawData;
struct ImFontAtlas;
struct ImGuiContext;

namespace harvel::ui::host {

// A body that keeps discarding is drawn after this many passes.
inline constexpr int max_passes = 2;

struct FrameResult {
    ImDrawData* draw_data = nullptr;  // valid until the next frame of this window
    int passes = 0;
    PointerShape pointer_shape = PointerShape::arrow;  // the drawn pass's
};

// Told the context key (the window memory's key) of each window frame that
// ends; set once by whoever keeps something per window beyond its frames.
using FrameGoneListener = void (*)(std::uint64_t window_key);
void set_frame_gone_listener(FrameGoneListener listener);

class WindowFrame {
public:
    // `atlas` is shared by every window and outlives them; its font is
    // never drawn (our text engine draws all text).
    explicit WindowFrame(ImFontAtlas& atlas);
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;
    ~WindowFrame();

    // Unset `main_window`: the window that may show others is the main one.
    FrameResult run(FrameInput input, const FrameBody& body, app::FrameContext& frame_context,
                    const ShowWindow& show_window = {}, std::optional<bool> main_window = std::nullopt);

    ImGuiContext* context() const { return context_; }
    std::uint64_t frames() const { return frames_; }

    // Kept hooks belong to all the windows of one host, as its windows are
    // one interface: a hook a dialog window keeps runs at the end of the
    // main window's frames too. `shared` outlives this frame; without it
    // the window keeps its own.
    void share_kept_hooks(KeptHooks* shared) { kept_ = shared != nullptr ? shared : &own_kept_; }

private:
    ImGuiContext* context_;
    std::uint64_t frames_ = 0;
    KeptHooks own_kept_;
    KeptHooks* kept_ = &own_kept_;
};

// The atlas every window shares, built once (its white pixel paints the
// shapes). Window thread only.
ImFontAtlas& shared_font_atlas();

}  // namespace harvel::ui::host

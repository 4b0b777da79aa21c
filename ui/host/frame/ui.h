#pragma once
// What a window's frame body gets: the frame's input, the painter of the
// whole window, the application's frame context, and the host's services
// for this pass: discarding it (it runs again with the same input and only
// the last pass is drawn), named hooks run once the window's frame is done
// (for this frame, or for every frame from now on), and secondary windows,
// which exist while a frame asks for them.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/core/frame_context.h"
#include "ui/host/frame/frame_input.h"
#include "ui/host/frame/pointer_shape.h"
#include "ui/host/window/window_description.h"

struct ImDrawList;
struct ImGuiContext;

namespace harvel::ui::host {

class Ui;
using FrameBody = std::function<void(Ui&)>;

// What a hook that stays with a window's context learns of each frame's end.
struct FrameEnd {
    std::uint64_t frame_number = 0;
    bool main_window = false;
    app::FrameContext& frame_context;
};
using KeptHook = std::function<void(const FrameEnd&)>;
using KeptHooks = std::map<std::string, KeptHook>;

// Shows (and makes, on the first call) a secondary window for this frame.
using ShowWindow = std::function<void(WindowId, const WindowDescription&, const FrameBody&)>;

class Ui {
public:
    Ui(FrameInput& input, ImGuiContext* context, ImDrawList* painter, app::FrameContext& frame_context,
       ShowWindow show_window, std::optional<bool> main_window = std::nullopt)
        : input_(input), context_(context), painter_(painter), frame_context_(frame_context),
          main_window_(main_window.value_or(static_cast<bool>(show_window))), show_window_(std::move(show_window)) {}

    FrameInput& input() { return input_; }
    const WindowReport& window() const { return input_.window; }
    ImGuiContext* context() const { return context_; }
    ImDrawList& painter() { return *painter_; }
    app::FrameContext& frame_context() { return frame_context_; }

    void discard_pass() { discarded_ = true; }
    bool discarded() const { return discarded_; }

    // A hook of the same name given again in this frame replaces the first.
    void at_frame_end(std::string name, std::function<void()> hook) { end_hooks_[std::move(name)] = std::move(hook); }
    std::map<std::string, std::function<void()>> take_end_hooks() { return std::move(end_hooks_); }
    // A hook that stays with the window's context and runs at the end of
    // each of its later frames too; a name given again changes nothing.
    void keep_at_frame_end(const std::string& name, KeptHook hook) {
        if (kept_hooks_ != nullptr && !kept_hooks_->contains(name)) kept_hooks_->emplace(name, std::move(hook));
    }
    void set_kept_hooks(KeptHooks* kept) { kept_hooks_ = kept; }

    // The pointer's shape over the window after this pass (an arrow unless
    // a widget under the pointer asks for another).
    void set_pointer_shape(PointerShape shape) { pointer_shape_ = shape; }
    PointerShape pointer_shape() const { return pointer_shape_; }

    // Secondary windows are shown from the main window's frame, and from a
    // secondary window's (a dialog's popup lists, which must reach past
    // the dialog's edges).
    bool main_window() const { return main_window_; }
    void show_window(WindowId id, const WindowDescription& description, const FrameBody& body) {
        if (show_window_) show_window_(id, description, body);
    }

private:
    FrameInput& input_;
    ImGuiContext* context_;
    ImDrawList* painter_;
    app::FrameContext& frame_context_;
    bool main_window_;
    ShowWindow show_window_;
    bool discarded_ = false;
    PointerShape pointer_shape_ = PointerShape::arrow;
    std::map<std::string, std::function<void()>> end_hooks_;
    KeptHooks* kept_hooks_ = nullptr;
};

}  // namespace harvel::ui::host

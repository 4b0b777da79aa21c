/*
 * Runs one window's frame from input to draw data inside that window's own ImGui context. A pass
 * copies the input, feeds it to ImGui, lets the body draw in a bare root window and renders; a
 * discarded pass goes round again until the limit. Only then do the end hooks run, followed by the
 * kept ones, and the draw data is handed back. The context that was current before is put back on
 * the way out.
 */
#include "ui/host/frame/window_frame.h"

#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include "ui/host/input/imgui_feed.h"

namespace harvel::ui::host {
namespace {

// The root window every body draws in: the whole native window, without
// any look of ImGui's own.
constexpr ImGuiWindowFlags root_flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                                        ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav;

// Makes `context` current for a scope and gives the previous one back.
class CurrentContext {
public:
    explicit CurrentContext(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    CurrentContext(const CurrentContext&) = delete;
    CurrentContext& operator=(const CurrentContext&) = delete;
    ~CurrentContext() { ImGui::SetCurrentContext(previous_); }

private:
    ImGuiContext* previous_;
};

void begin_root(const WindowReport& window) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(window.width, window.height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0F);
    ImGui::Begin("##harvel-root", nullptr, root_flags);
    // Begin has read both values by now; popping them here, not at End, keeps them off windows the
    // body opens.
    ImGui::PopStyleVar(2);
}

}  // namespace

ImFontAtlas& shared_font_atlas() {
    static ImFontAtlas* atlas = [] {
        auto* made = new ImFontAtlas();  // lives as long as the process
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // Asking for the pixels is what builds the atlas; the pixels and sizes themselves go
        // unused here.
        made->GetTexDataAsRGBA32(&pixels, &width, &height);
        return made;
    }();
    return *atlas;
}

WindowFrame::WindowFrame(ImFontAtlas& atlas) : context_(ImGui::CreateContext(&atlas)) {
    CurrentContext current(context_);
    prepare_imgui_io(ImGui::GetIO());
}

namespace {
FrameGoneListener frame_gone = nullptr;
}  // namespace

void set_frame_gone_listener(FrameGoneListener listener) { frame_gone = listener; }

WindowFrame::~WindowFrame() {
    // The key is the context's address, told before the context is destroyed, since a later
    // context may get the same address.
    if (frame_gone) frame_gone(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(context_)));
    ImGui::DestroyContext(context_);
}

FrameResult WindowFrame::run(FrameInput input, const FrameBody& body, app::FrameContext& frame_context,
                             const ShowWindow& show_window, std::optional<bool> main_window) {
    CurrentContext current(context_);
    // With `main_window` unset, a callable `show_window` makes this the main window, so a
    // secondary window able to show others must be given false.
    const bool main = main_window.value_or(static_cast<bool>(show_window));
    ++frames_;
    input.window.frame_number = frames_;
    FrameResult result;
    std::map<std::string, std::function<void()>> end_hooks;
    for (;;) {
        ++result.passes;
        // The body may take events, so each pass works on a fresh copy and a rerun sees them all
        // again.
        FrameInput pass_input = input;
        feed_imgui(ImGui::GetIO(), pass_input);
        ImGui::NewFrame();
        begin_root(pass_input.window);
        Ui ui(pass_input, context_, ImGui::GetWindowDrawList(), frame_context, show_window, main);
        ui.set_kept_hooks(kept_);
        if (body) body(ui);
        ImGui::End();
        ImGui::Render();
        // Replaced by each pass: a hook named in a pass that is rerun is lost unless the rerun
        // names it too.
        end_hooks = ui.take_end_hooks();
        result.pointer_shape = ui.pointer_shape();
        if (!ui.discarded() || result.passes >= max_passes) break;
        // Events fed once: a rerun gets the same ones, not twice the wheel.
        ImGui::GetIO().MouseWheel = 0;
        ImGui::GetIO().MouseWheelH = 0;
    }
    for (auto& [name, hook] : end_hooks) hook();
    const FrameEnd end{.frame_number = frames_, .main_window = main, .frame_context = frame_context};
    // A hook may keep another one: the map is walked by name, not iterator.
    std::vector<std::string> names;
    for (const auto& entry : *kept_) names.push_back(entry.first);
    for (const std::string& name : names) {
        if (auto found = kept_->find(name); found != kept_->end()) found->second(end);
    }
    result.draw_data = ImGui::GetDrawData();
    return result;
}

}  // namespace harvel::ui::host

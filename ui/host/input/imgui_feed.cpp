/*
 * Turns one frame's window events into the input state ImGui polls. prepare_imgui_io has to run
 * first: its key map tells ImGui which slot of KeysDown belongs to each of its keys, and
 * feed_imgui fills the same slots through index_of. Events are applied in arrival order, so the
 * last pointer position of a frame holds, while wheel notches add up and typed characters queue.
 */
#include "ui/host/input/imgui_feed.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <type_traits>

namespace harvel::ui::host {
namespace {

// Smallest step ImGui accepts; two frames in one clock tick get it.
constexpr float least_step = 1e-4F;

int index_of(Key key) { return static_cast<int>(key); }

// Joins several lambdas into one callable, from whose overloads std::visit picks by the event's
// type.
template <class... Ts>
struct Visit : Ts... {
    using Ts::operator()...;
};

// Modifiers come from the event's own record, not from the Shift or Control slots in KeysDown, so
// a pointer button event brings them up to date as well.
void set_modifiers(ImGuiIO& io, const Modifiers& held) {
    io.KeyShift = held.shift;
    io.KeyCtrl = held.ctrl;
    io.KeyAlt = held.alt;
    io.KeySuper = held.super;
}

}  // namespace

void prepare_imgui_io(ImGuiIO& io) {
    // KeysDown is indexed by Key with no bounds check, so an enum grown past the array has to stop
    // the build here.
    static_assert(static_cast<int>(Key::Count) <= 512, "ImGui keeps 512 key states");
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
    io.BackendPlatformName = "harvel-host";
    io.BackendRendererName = "harvel-gl";
    // Lets ImGui emit commands with their own VtxOffset; GlRenderer::draw honours it by moving the
    // attribute pointers.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    // Both Enter keys share one slot, because key_from_glfw makes them one Key.
    const std::pair<ImGuiKey_, Key> map[] = {
        {ImGuiKey_Tab, Key::Tab},       {ImGuiKey_LeftArrow, Key::ArrowLeft}, {ImGuiKey_RightArrow, Key::ArrowRight},
        {ImGuiKey_UpArrow, Key::ArrowUp}, {ImGuiKey_DownArrow, Key::ArrowDown}, {ImGuiKey_PageUp, Key::PageUp},
        {ImGuiKey_PageDown, Key::PageDown}, {ImGuiKey_Home, Key::Home},     {ImGuiKey_End, Key::End},
        {ImGuiKey_Insert, Key::Insert}, {ImGuiKey_Delete, Key::Delete},     {ImGuiKey_Backspace, Key::Backspace},
        {ImGuiKey_Space, Key::Space},   {ImGuiKey_Enter, Key::Enter},       {ImGuiKey_Escape, Key::Escape},
        {ImGuiKey_KeyPadEnter, Key::Enter}, {ImGuiKey_A, Key::A},           {ImGuiKey_C, Key::C},
        {ImGuiKey_V, Key::V},           {ImGuiKey_X, Key::X},               {ImGuiKey_Y, Key::Y},
        {ImGuiKey_Z, Key::Z},
    };
    // Key::A has the value 16, so ImGuiKey_A maps to 16 and pressing A sets KeysDown[16].
    for (const auto& [imgui_key, key] : map) io.KeyMap[imgui_key] = index_of(key);
}

void feed_imgui(ImGuiIO& io, const FrameInput& input) {
    const WindowReport& window = input.window;
    io.DisplaySize = ImVec2(window.width, window.height);
    io.DisplayFramebufferScale = ImVec2(window.pixels_per_point, window.pixels_per_point);
    io.DeltaTime = std::max(window.step, least_step);
    for (const WindowEvent& event : input.events) {
        std::visit(Visit{
                       [&](const KeyEvent& key) {
                           // Keys without a Key of their own all arrive as Unknown and would share
                           // slot 0, so they change no slot, though their modifiers still count.
                           if (key.key != Key::Unknown) io.KeysDown[index_of(key.key)] = key.pressed;
                           set_modifiers(io, key.modifiers);
                       },
                       [&](const TextEvent& text) { io.AddInputCharacter(static_cast<unsigned>(text.code_point)); },
                       [&](const PointerMoved& moved) { io.MousePos = ImVec2(moved.x, moved.y); },
                       [&](const PointerLeft&) { io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX); },
                       [&](const PointerButtonEvent& button) {
                           io.MouseDown[static_cast<int>(button.button)] = button.pressed;
                           set_modifiers(io, button.modifiers);
                       },
                       [&](const WheelEvent& wheel) {
                           // Added, not assigned: events of 1 and 2 notches in one frame scroll by
                           // 3.
                           io.MouseWheel += static_cast<float>(wheel.y);
                           io.MouseWheelH += static_cast<float>(wheel.x);
                       },
                       [&](const FocusEvent& focus) {
                           io.AddFocusEvent(focus.focused);
                           // Keys let go in another window never reach this one.
                           if (!focus.focused) std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
                       },
                       [](const auto&) {},
                   },
                   event);
    }
}

}  // namespace harvel::ui::host

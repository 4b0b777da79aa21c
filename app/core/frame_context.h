#pragma once
// What the core asks of whatever draws its frames: a repaint now or after a
// delay, and the main window brought up. The window-less form only remembers the shortest delay asked
// during a frame, which its loop then sleeps for (or less, when woken).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace harvel::app {

// A native file picker the window is to show; its answer comes back by id.
struct PickerRequest {
    enum class Kind : std::uint8_t { SaveFile, Folder, OpenFile };
    std::string id;
    Kind kind = Kind::SaveFile;
    std::string title;
    std::filesystem::path start_folder;
    std::string proposed_name;  // save pickers only
    // The import's picker offers only EF2 exports, else lists of addresses.
    bool ef2 = false;
};

class FrameContext {
public:
    virtual ~FrameContext() = default;
    virtual void request_repaint_after(std::chrono::milliseconds delay) = 0;
    void request_repaint() { request_repaint_after(std::chrono::milliseconds{0}); }
    // Without a window neither does anything.
    virtual void show_window() {}
    virtual bool window_has_focus() const { return false; }
    // Without a window no picker opens, so none answers.
    virtual void request_picker(PickerRequest) {}
    // A frame asked from any thread (a picker's answer comes on its own);
    // none without a window.
    virtual std::function<void()> cross_thread_wake() const { return {}; }
    // The interface scale the window draws at; 1 without a window.
    virtual float pixels_per_point() const { return 1; }
};

class HeadlessContext final : public FrameContext {
public:
    void request_repaint_after(std::chrono::milliseconds delay) override {
        if (!shortest_ || delay < *shortest_) shortest_ = delay;
    }
    // The shortest delay asked since the last call; none when none was.
    std::optional<std::chrono::milliseconds> take_shortest() {
        auto shortest = shortest_;
        shortest_.reset();
        return shortest;
    }

private:
    std::optional<std::chrono::milliseconds> shortest_;
};

}  // namespace harvel::app

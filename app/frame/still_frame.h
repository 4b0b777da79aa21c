#pragma once
// Whether the App's 1-s tick left the main window as its last frame showed
// it: the few things of the App a frame shows that a tick can change
// without asking for a frame (the list's changes, the torrent rows'
// figures, the queues' running state), taken after each frame built and
// compared after a tick the idle pace alone brought. While anything runs,
// arrives or waits for a window (a running row, rows still arriving, an
// import, a notice or question to show, a row to reveal), every frame is
// built, since what it shows moves with time.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace harvel::model {
struct Item;
}

namespace harvel::app {
class App;
}

namespace harvel::app::frame {

struct ShownState {
    std::uint64_t list_changes = 0;
    const model::Item* items = nullptr;
    std::size_t item_count = 0;
    std::uint64_t torrent_figures = 0;
    std::uint64_t queues = 0;  // each queue's rows and running state, folded
    std::size_t selected = 0;

    bool operator==(const ShownState&) const = default;
};

// None while something runs, arrives or waits for a window.
std::optional<ShownState> shown_state(const App& app);

// What the last frame built showed, against the App now.
class StillFrames {
public:
    // At the end of a frame built.
    void built(const App& app) { shown_ = shown_state(app); }
    // After a tick: true when a frame now would show what the last one did.
    bool still(const App& app) const;

private:
    std::optional<ShownState> shown_;
};

}  // namespace harvel::app::frame

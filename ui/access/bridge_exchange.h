#pragma once
// What the window thread and the screen reader's thread hand each other,
// under one lock held only for a copy: each window's title and the tree of
// its last pass (published after every pass), and the reader's requests
// (clicks, expand, ...) waiting for the window's next pass. The window
// thread never waits here for the reader's side, nor it for the window.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ui/memory/access/access_tree.h"

namespace harvel::ui::access {

struct WindowSnapshot {
    std::string title;
    memory::AccessTree tree;
};

class BridgeExchange {
public:
    // Window thread: the window's tree after a pass. True when the reader's
    // side should look again (the first change since it last took them).
    bool publish(std::uint64_t window, std::string title, memory::AccessTree tree);
    void window_gone(std::uint64_t window);
    // Reader's thread: every window's latest snapshot.
    std::map<std::uint64_t, WindowSnapshot> take_snapshots();

    // Reader's thread: a request for a window's next pass, then the wake.
    void request(std::uint64_t window, memory::AccessRequest request);
    void set_wake(std::function<void()> wake);
    // Window thread: the requests that came since, oldest first.
    std::vector<std::pair<std::uint64_t, memory::AccessRequest>> take_requests();

private:
    std::mutex lock_;
    std::map<std::uint64_t, WindowSnapshot> windows_;
    bool changed_ = false;
    std::vector<std::pair<std::uint64_t, memory::AccessRequest>> requests_;
    std::function<void()> wake_;
};

}  // namespace harvel::ui::access

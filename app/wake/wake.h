#pragma once
// How any thread asks for the application's next frame. The wake handle is
// filled once, by whatever runs the frames: the window (a repaint of its
// drawing context) or the window-less loop (its wake channel). Before that
// a wake is dropped, not remembered: the first frame runs anyway.

#include <functional>
#include <memory>

#include "app/made/made_value.h"

namespace harvel::app {

// What a wake reaches; called from any thread, it must not block.
class FrameRequester {
public:
    virtual ~FrameRequester() = default;
    virtual void request_frame() = 0;
};

class WakeHandle {
public:
    static std::shared_ptr<WakeHandle> make_empty() { return std::make_shared<WakeHandle>(); }
    // False when a requester was already installed; the first one stays.
    bool fill(std::shared_ptr<FrameRequester> requester) { return cell_.set(std::move(requester)); }
    bool is_filled() const { return cell_.get() != nullptr; }
    void wake() const;

private:
    SetOnceCell<std::shared_ptr<FrameRequester>> cell_;
};

// The wake function every producer holds: cheap to copy, safe from any
// thread, and usable where a plain callable is asked for.
class WakeFunction {
public:
    explicit WakeFunction(std::shared_ptr<WakeHandle> handle) : handle_(std::move(handle)) {}
    void operator()() const { wake(); }
    void wake() const {
        if (handle_) handle_->wake();
    }
    std::function<void()> as_callable() const { return *this; }

private:
    std::shared_ptr<WakeHandle> handle_;
};

// A wake function over a plain callable that is safe from any thread (none:
// a wake that reaches nothing), for owners that were handed one.
WakeFunction wake_calling(std::function<void()> call);

}  // namespace harvel::app

/*
 * Carries a wake to the requester in a handle's set-once cell, and wraps a plain callable as such
 * a requester.
 */
#include "app/wake/wake.h"

namespace harvel::app {
namespace {

class CallingRequester final : public FrameRequester {
public:
    explicit CallingRequester(std::function<void()> call) : call_(std::move(call)) {}
    void request_frame() override { call_(); }

private:
    std::function<void()> call_;
};

}  // namespace

void WakeHandle::wake() const {
    if (const auto requester = cell_.get()) (*requester)->request_frame();
}

WakeFunction wake_calling(std::function<void()> call) {
    auto handle = WakeHandle::make_empty();
    // An empty callable leaves the handle unfilled, so wake finds no requester and an empty
    // function is not called.
    if (call) handle->fill(std::make_shared<CallingRequester>(std::move(call)));
    return WakeFunction(std::move(handle));
}

}  // namespace harvel::app

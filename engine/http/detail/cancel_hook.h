#pragma once
// A callback on a cancellation token for as long as one wait lasts. Left
// registered, a wait given up without resuming (its runtime torn down)
// would keep what the callback holds (a transfer) alive for as long as the
// token lives, and a later cancellation would still run it.

#include <cstdint>
#include <functional>

#include "engine/cancellation.h"

namespace harvel::engine::detail {

class CancelHook {
  public:
    CancelHook(CancellationToken token, std::function<void()> callback)
        : token_(std::move(token)), id_(token_.on_cancel(std::move(callback))) {}
    CancelHook(const CancelHook&) = delete;
    CancelHook& operator=(const CancelHook&) = delete;
    ~CancelHook() { token_.forget(id_); }

  private:
    const CancellationToken token_;
    const std::uint64_t id_;
};

}  // namespace harvel::engine::detail

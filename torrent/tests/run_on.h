#pragma once
// A session operation run to its end from a test's own thread.

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include <utility>

#include "engine/async/runtime.h"

namespace harvel::torrent::test {

template <typename T>
T run_on(engine::Runtime& runtime, asio::awaitable<T> task) {
    return asio::co_spawn(runtime.context(), std::move(task), asio::use_future).get();
}

}  // namespace harvel::torrent::test

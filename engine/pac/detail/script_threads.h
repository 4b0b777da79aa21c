#pragma once
// The threads that talk to the proxy-script helpers. An evaluation blocks
// its thread for up to half a minute (the script, then its look-ups), so it
// never runs on the runtime's workers, nor on the blocking pool, whose file
// work it would hold up.

#include <asio/thread_pool.hpp>

namespace harvel::engine::detail {

// Made on first use. At process exit every running helper is killed and
// the threads end.
asio::thread_pool& script_threads();

// True from the start of that exit on: nothing new may start.
bool script_threads_stopping();

// Names the calling thread as a script thread.
void name_script_thread();

}  // namespace harvel::engine::detail

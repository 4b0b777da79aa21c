#pragma once
// Work the window thread must not wait for, each on a detached thread of
// its own: named jobs (`spawn_named`) and the opener (`spawn_job`, thread
// "launch"), which hands an address or a path to the desktop's handler. No
// such thread is joined; one that cannot be started is logged and its job
// dropped unrun.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace harvel::app::launch {

using Job = std::move_only_function<void()>;

// Starts `job` on a detached thread named `name`, or says why it could
// not. Tests give their own starter where a thread must fail to start.
using ThreadStart = std::function<std::expected<void, std::string>(const std::string& name, Job job)>;
std::expected<void, std::string> start_detached_thread(const std::string& name, Job job);
// Starts `job` on the blocking pool instead, for work that only computes
// (a feed rule's matching): never on the window thread, nor on the
// runtime's workers. Refused, the job unrun, when the pool can start no
// thread.
std::expected<void, std::string> start_on_blocking_pool(const std::string& name, Job job);

// Logs "{name}: no thread to run it on: {error}" when no thread starts.
void spawn_named(const std::string& name, Job job, const ThreadStart& start = start_detached_thread);

// Opens `target` with the desktop's default handler; its outcome is not
// reported. An off-screen run only logs it.
void spawn_job(std::string_view target);

// An address stored with a download: only http and https reach the
// opener, since any other scheme (or a path) would reach whatever handler
// the desktop has for it. False when it was refused.
bool open_stored_address(std::string_view address);

}  // namespace harvel::app::launch

#pragma once
// SpiderMonkey for proxy scripts: started once per process, and one fresh
// runtime with its limits for every evaluation.

#include <expected>
#include <memory>
#include <string>

#include "engine/pac/pac_limits.h"

struct JSContext;

namespace harvel::engine::detail {

// Starts the engine on first use; every later call answers the same.
// Contexts may be made once it answered true.
bool start_script_engine();

struct DropContext {
    void operator()(JSContext* cx) const;
};
// A runtime and its context, used and dropped on the thread that made it.
using ScriptContext = std::unique_ptr<JSContext, DropContext>;

// A context whose heap and native stack are held to `limits`, with
// WebAssembly and asm.js off: a proxy script needs neither, and each
// WebAssembly memory reserves gigabytes of address space.
std::expected<ScriptContext, std::string> new_script_context(const PacLimits& limits);

}  // namespace harvel::engine::detail

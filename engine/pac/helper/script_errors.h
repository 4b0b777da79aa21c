#pragma once
// A failed script step as text: the engine's description of the pending
// exception (message, place and stack), or why there is none.

#include <string>

struct JSContext;

namespace harvel::engine::detail {

// Takes the pending exception off the context. `interrupted`: the
// interrupt check ended the script, which leaves no exception.
std::string script_error_text(JSContext* cx, bool interrupted);

}  // namespace harvel::engine::detail

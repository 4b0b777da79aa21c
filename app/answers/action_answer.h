#pragma once
// Actions on downloads by id (each id acted on or skipped with its reason,
// in the request's order) and on a queue by its exact name.

#include <variant>

#include "ipc/answers/answers.h"
#include "ipc/request.h"

namespace harvel::app {

class App;

// For a request whose `action` is set.
std::variant<ipc::ActAnswer, ipc::ErrorAnswer> action_answer(App& app, const ipc::IpcRequest& request);

}  // namespace harvel::app

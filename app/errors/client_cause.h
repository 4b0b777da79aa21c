#pragma once
// The cause an HTTP client failure's sentence shows in parentheses: its
// innermost cause, tidied; none when that is empty or quotes an address.
// Shared by the network and the tool-install sentences.

#include <optional>
#include <string>

#include "engine/client_error.h"

namespace harvel::app::errors {

std::optional<std::string> shown_cause(const engine::ClientError& error);

}  // namespace harvel::app::errors

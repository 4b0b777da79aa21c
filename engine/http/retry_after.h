#pragma once
// How long a busy server asks us to wait.

#include <chrono>
#include <optional>

#include "engine/http/headers.h"

namespace harvel::engine {

// Retry-After as a wait: a number of seconds ("120", "+5"), else an HTTP
// date, counted from `now` (zero once it has passed). A number too large
// for the result saturates at the longest wait.
std::optional<std::chrono::nanoseconds> retry_after_secs(const HeaderList& headers,
                                                         std::chrono::system_clock::time_point now);
std::optional<std::chrono::nanoseconds> retry_after_secs(const HeaderList& headers);

}  // namespace harvel::engine

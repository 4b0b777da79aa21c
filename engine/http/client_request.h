#pragma once
// A prepared request in the form the plain HTTP client sends.

#include "engine/http/request.h"
#include "engine/http/request_build.h"

namespace harvel::engine {

// "POST" with the body, else "GET"; the headers as prepared.
Request client_request(PreparedRequest prepared);

}  // namespace harvel::engine

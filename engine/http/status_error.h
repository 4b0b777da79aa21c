#pragma once
// The error of an answer whose status is not the file's: the status itself
// or, for a redirect the client could not follow, why its target was
// refused.

#include "engine/error.h"
#include "engine/http/response_head.h"

namespace harvel::engine {

DownloadError status_error(const ResponseHead& head);

}  // namespace harvel::engine

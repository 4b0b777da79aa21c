#pragma once
// The file name of a new download request: the request's own name made
// safe when it gives one, else the engine's naming of the address helped
// by the content type the browser saw.

#include <string>

#include "engine/url.h"
#include "ipc/request.h"

namespace harvel::model {

// Never empty and never a path: a suggested "../x" or "/etc/x" is one name.
std::string request_file_name(const engine::Url& address, const ipc::IpcRequest& request);

}  // namespace harvel::model

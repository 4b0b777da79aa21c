#pragma once
// A request as the endpoint stand-in prints it: the request's own members
// alone, in the channel's written form, without the envelope's token.

#include <expected>
#include <string>

#include "ipc/detail/request_fields.h"
#include "ipc/request.h"
#include "json/record_writer.h"

namespace harvel::testing {

inline std::expected<std::string, std::string> request_text(const ipc::IpcRequest& request) {
    return json::write_record(request);
}

}  // namespace harvel::testing

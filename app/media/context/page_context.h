#pragma once
// What a tool is told of the browser a page came from: the request's
// cookies, referrer, origin and user agent, copied as they were sent.

#include "ipc/request.h"
#include "tools/proc/page_cookies.h"

namespace harvel::app {

tools::PageContext page_context_of_request(const ipc::IpcRequest& request);

}  // namespace harvel::app

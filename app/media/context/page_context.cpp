/*
 * Hands a request's browser details to the tools' type; the request's `cookies` become
 * `cookie_header`, while `cookies` takes its jar.
 */
#include "app/media/context/page_context.h"

namespace harvel::app {

tools::PageContext page_context_of_request(const ipc::IpcRequest& request) {
    return tools::PageContext{
        .cookies = request.cookie_jar,
        .referer = request.referer,
        .origin = request.origin,
        .user_agent = request.user_agent,
        .cookie_header = request.cookies,
    };
}

}  // namespace harvel::app

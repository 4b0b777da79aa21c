// The step from the engine's prepared request to the client's: the method
// named, everything else moved across as it is.

#include "engine/http/client_request.h"

namespace harvel::engine {

Request client_request(PreparedRequest prepared) {
    Request request;
    request.method = prepared.method == RequestMethod::Post ? "POST" : "GET";
    request.url = std::move(prepared.url);
    request.headers = std::move(prepared.headers);
    request.body = std::move(prepared.body);
    return request;
}

}  // namespace harvel::engine

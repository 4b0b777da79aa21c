#pragma once
// The answer a link's information window already got, handed to the
// download so that its first connection goes on reading it instead of
// asking again, when it is still fresh and fits. Moved, never copied;
// dropping it closes its connection.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/http/headers.h"
#include "engine/http/response.h"
#include "engine/request/first_answer.h"
#include "engine/request/plain_client.h"
#include "engine/server/server_info.h"

namespace harvel::engine {

struct BrowserClient;
class GetSet;

struct PrefetchedAnswer {
    std::string address;  // the address asked, as text
    std::chrono::steady_clock::time_point answered_at;
    Response response;          // status 200 or 206; head.url the final address; body unread
    HeaderMap request_headers;  // as the last request went out
    std::chrono::nanoseconds elapsed{0};  // that request up to the answer's head
    PlainClient client;
    std::shared_ptr<GetSet> get_set;
    std::shared_ptr<ServerInfo> server;
    std::shared_ptr<BrowserClient> browser_client;  // when the site needed a browser
    std::optional<FirstRequestHint> hint;
};

}  // namespace harvel::engine

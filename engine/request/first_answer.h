#pragma once
// What the first connection of a fresh download hands to the stage that
// reads it: the server's first answer with its body still unread, how it
// was obtained, and the clients that every later request of the download
// goes through.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/http/headers.h"
#include "engine/http/response.h"
#include "engine/request/plain_client.h"
#include "engine/url.h"

namespace harvel::engine {

struct BrowserClient;
class GetSet;

// Where a link resolver or an earlier answer says the first request goes.
struct FirstRequestHint {
    Url url;
    HeaderMap headers;
    std::optional<std::string> suggested_name;
    // Connections the server was seen to allow; none when not learned.
    std::optional<std::uint32_t> connection_limit;
    // The file's size as the resolver's service knows it.
    std::optional<std::uint64_t> size{};
};

struct FirstAnswer {
    Response response;          // status 200 or 206, body unread
    HeaderMap request_headers;  // as the request finally went out (after redirects)
    std::chrono::nanoseconds elapsed{0};  // the successful attempt, up to the answer's head
    PlainClient plain_client;             // carries every later plain request
    std::shared_ptr<BrowserClient> browser_client;  // set when the site needed a browser
    std::optional<FirstRequestHint> hint;
    std::shared_ptr<GetSet> get_set;
    bool asked_as_program = false;  // the 403 fallback switched to the program's own agent
};

}  // namespace harvel::engine

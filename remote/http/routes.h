#pragma once
// The remote's router: the guard before routing, the page's five files,
// the JSON API under /api/ and the seven security headers on every routed
// answer.

#include <memory>
#include <string_view>

#include "engine/serving/exchange.h"
#include "remote/http/server_state.h"

namespace harvel::remote {

// The records of the shared server stack, as the remote names them.
using engine::serving::Answer;
using engine::serving::BodyFault;
using engine::serving::Fields;
using engine::serving::Request;

inline constexpr std::size_t body_limit = 65'536;
inline constexpr std::size_t torrent_body_limit = 10'485'760;
inline constexpr std::size_t longest_address = 8192;
inline constexpr std::size_t most_ids = 10'000;
inline constexpr std::size_t longest_token = 128;
inline constexpr std::size_t longest_languages = 200;

class Router {
public:
    explicit Router(std::shared_ptr<const ServerState> state);

    // The answer to one request; its body is read only where its route
    // takes one. HEAD is routed as GET; the connection leaves out the body.
    Answer answer(Request& request) const;
    // The answer to a head that is not one of HTTP/1.0 or 1.1.
    Answer unreadable() const;

private:
    std::shared_ptr<const ServerState> state_;
};

// The answer of a refusal: the status and {"error":…,"code":…}, the error
// being the code with its hyphens made blanks.
void error_answer(Answer& answer, int status, std::string_view code);

}  // namespace harvel::remote

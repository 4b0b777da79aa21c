#pragma once
// The remote's router on a cpp-httplib server: the guard before routing,
// the page's five files, the JSON API under /api/ and the seven security
// headers on every routed answer.

#include <httplib.h>

#include <memory>
#include <string_view>

#include "remote/http/server_state.h"

namespace harvel::remote {

inline constexpr std::size_t body_limit = 65'536;
inline constexpr std::size_t torrent_body_limit = 10'485'760;
inline constexpr std::size_t longest_address = 8192;
inline constexpr std::size_t most_ids = 10'000;
inline constexpr std::size_t longest_token = 128;
inline constexpr std::size_t longest_languages = 200;

void install_routes(httplib::Server& server, std::shared_ptr<const ServerState> state);

// The answer of a refusal: the status and {"error":…,"code":…}, the error
// being the code with its hyphens made blanks.
void error_answer(httplib::Response& response, int status, std::string_view code);

}  // namespace harvel::remote

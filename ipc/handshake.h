#pragma once
// Before a client sends anything the token could be learnt from, the
// listener proves it knows the token: the client's hello carries a fresh
// nonce, the listener answers with an HMAC-SHA256 of it keyed by the token.
// A stale ipc.json naming a port someone else has taken then costs only a
// random nonce.

#include <expected>
#include <string>
#include <string_view>

#include "json/located_json.h"

namespace harvel::ipc {

// A nonce for one hello: 64 lowercase hexadecimal digits.
std::string new_nonce();
bool is_nonce(std::string_view text);

// Lowercase hex of HMAC-SHA256 keyed by the token over the proof's label
// and the nonce.
std::string proof_for(std::string_view token, std::string_view nonce);

// The lines without their line feed.
std::string hello_line(std::string_view nonce);
std::string proof_line(std::string_view proof);
json::JsonRead<std::string> read_proof_line(std::string_view line);

}  // namespace harvel::ipc

#pragma once
// The codings an answer's body went through (Content-Encoding), in a form
// two answers can be compared by: the bytes of a file fetched in pieces fit
// together only when every piece comes in the same coding.

#include <string>
#include <string_view>

#include "engine/http/headers.h"

namespace harvel::engine {

// The Accept-Encoding of a request that wants the bytes as stored.
inline constexpr std::string_view identity_coding = "identity";

// Every Content-Encoding line's tokens, trimmed and in lower case, joined
// by ", "; "identity" counts as no coding. "" for a body sent as it is.
std::string content_coding(const HeaderList& headers);

}  // namespace harvel::engine

#pragma once
// The redirect rules of a download's plain HTTP client. Each decides one
// redirect; the client's limit of 20 applies after a rule says follow.

#include <memory>

#include "engine/http/redirect_policy.h"
#include "engine/net/adapter_binding.h"

namespace harvel::engine {

class GetSet;

// Follows, except from one Google Drive host to another on the same port:
// the request step carries the cookies such a hop needs, so the 3xx answer
// goes back to it.
RedirectPolicy default_redirect_policy();

// For a download with a body: keeps `get_set` holding exactly the addresses
// the request reached as a GET (after a 301, 302 or 303, or after any
// redirect from an address reached that way), then follows.
RedirectPolicy post_redirect_policy(std::shared_ptr<GetSet> get_set);

// The adapter rules at every redirect, then `inner`. With `loopback_only`
// (the client was left unbound because its address is on this computer) a
// redirect off this computer fails with the Unbound route error: it would
// leave without going through the adapter.
RedirectPolicy bound_redirect_policy(RedirectPolicy inner, AdapterBinding binding,
                                     bool loopback_only);

}  // namespace harvel::engine

#pragma once
// Requests to the services, built as values for service_call to send: the
// six base addresses parsed once, and GET, DELETE, form and JSON POSTs with
// the program's user agent. Form bodies and query pairs are the URL
// Standard's form encoding (engine::form_pairs_text), which URLSearchParams
// writes too; curl's escaping (RFC 3986) is not it.

#include <string>
#include <string_view>

#include "engine/http/request.h"
#include "engine/url.h"
#include "engine/whatwg/form_urlencode.h"

namespace harvel::debrid {

using engine::FormPairs;
using engine::Request;
using engine::Url;

struct Endpoints {
    Url realdebrid_rest;
    Url realdebrid_oauth;
    Url alldebrid;
    Url premiumize;
    Url torbox;
    Url megadebrid;
};

// Parses the fixed texts of base_texts(); they always parse.
Endpoints service_endpoints();

// A fixed address of the program's own: one that does not parse is a
// fault of the build, which stops the program with "constant".
Url constant_url(std::string_view text);

// `path` joined onto a base that ends in "/", with the query pairs added.
Url service_url(const Url& base, std::string_view path, const FormPairs& query = {});

Request service_get(Url url);
Request service_delete(Url url);
// The pairs in the caller's order as an application/x-www-form-urlencoded
// body (empty for none).
Request post_form(Url url, const FormPairs& pairs);
// `json` is the body, already written compactly.
Request post_json(Url url, std::string json);
// Adds "Authorization: Bearer <token>".
void bearer_auth(Request& request, std::string_view token);

}  // namespace harvel::debrid

// Request values with the program's user agent and their bodies.

#include "debrid/requests.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "debrid/services/realdebrid/records.h"
#include "debrid/services.h"
#include "model/network/tool_network.h"

namespace harvel::debrid {

namespace {

// The service requests below are all built through here, which is what gives each of them the user
// agent.
Request request(std::string method, Url url) {
    Request made;
    made.method = std::move(method);
    made.url = std::move(url);
    made.headers["User-Agent"] = std::string(model::program_user_agent);
    return made;
}

Request with_body(Request made, std::string_view content_type, const std::string& body) {
    made.headers["Content-Type"] = std::string(content_type);
    made.body = std::vector<std::uint8_t>(body.begin(), body.end());
    return made;
}

}  // namespace

// Aborts the whole process on a bad text, so it must not be given text that comes from a user or a
// service.
Url constant_url(std::string_view text) {
    auto url = Url::parse(text);
    if (!url) {
        std::fputs("constant\n", stderr);
        std::abort();
    }
    return *std::move(url);
}

// Nothing is cached here: each call parses the addresses again.
Endpoints service_endpoints() {
    const BaseTexts& texts = base_texts();
    realdebrid::Bases realdebrid = realdebrid::realdebrid_bases();
    return Endpoints{
        .realdebrid_rest = std::move(realdebrid.rest),
        .realdebrid_oauth = std::move(realdebrid.oauth),
        .alldebrid = constant_url(texts.alldebrid),
        .premiumize = constant_url(texts.premiumize),
        .torbox = constant_url(texts.torbox),
        .megadebrid = constant_url(texts.megadebrid),
    };
}

Url service_url(const Url& base, std::string_view path, const FormPairs& query) {
    auto joined = base.join(path);
    return engine::with_query_pairs(joined ? *joined : base, query);
}

Request service_get(Url url) { return request("GET", std::move(url)); }

Request service_delete(Url url) { return request("DELETE", std::move(url)); }

// Without pairs the content type is still sent, with an empty body.
Request post_form(Url url, const FormPairs& pairs) {
    return with_body(request("POST", std::move(url)), "application/x-www-form-urlencoded",
                     engine::form_pairs_text(pairs));
}

// The text goes out as given; whether it is valid JSON is not checked here.
Request post_json(Url url, std::string json) {
    return with_body(request("POST", std::move(url)), "application/json", json);
}

// Changes the request in place; a second call replaces the earlier token.
void bearer_auth(Request& request, std::string_view token) {
    request.headers["Authorization"] = "Bearer " + std::string(token);
}

}  // namespace harvel::debrid

#pragma once
// Mega-Debrid's one API address: the action's name goes in the query, its
// parameters in a form body, and every answer is one JSON object whose
// status word ("response_code") stands beside the action's data.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "debrid/outcome.h"
#include "debrid/read_answer.h"
#include "debrid/requests.h"
#include "model/settings/hoster.h"

namespace harvel::debrid::megadebrid {

struct Status {
    std::string response_code;  // exactly "ok" on success
    std::string response_text;
};

struct Connected {
    std::string token;
    std::int64_t vip_end = 0;  // read leniently: anything unreadable is 0
    std::string email;
};

struct Link {
    std::string debridLink;
};

using model::Hoster;

struct Hosters {
    std::vector<Hoster> hosters;
};

// A POST to the API address with the query pair action=<action> and the
// parameters as its form body (empty for none).
Request megadebrid_request(const Endpoints& endpoints, std::string_view action, const FormPairs& parameters);

// SignIn for the two words that mean the token or the user is unknown,
// else Other with the service's sentence, or the word when it gave none.
DebridError megadebrid_error_kind(std::string_view response_code, std::string_view response_text);

// 401, 405 and 429 decide before the body; then the status part, and on
// "ok" the same body read again as the wanted record (JsonValue for an
// answer that is not looked at).
template <class T>
Outcome<T> megadebrid_answer_check(std::uint16_t status, std::string_view body, RetryWait wait) {
    if (status == 401) return fail(ErrorKind::SignIn);
    if (status == 405) return fail(ErrorKind::IpRefused);
    if (status == 429) return fail(too_many_requests(wait));
    const auto answer = read_answer<Status>(body);
    if (!answer) return unreadable_envelope(status);
    if (answer->response_code != "ok") return fail(megadebrid_error_kind(answer->response_code, answer->response_text));
    auto wanted = read_answer<T>(body);
    if (!wanted) return unreadable_answer();
    return *std::move(wanted);
}

// vip_end's reading: a whole number in range, or a text that holds one
// (framed by white space, led by an optional sign); anything else is 0.
json::JsonRead<std::int64_t> read_lenient_whole(const json::JsonNode& node);

}  // namespace harvel::debrid::megadebrid

namespace harvel::json {

template <>
struct RecordFields<debrid::megadebrid::Status> {
    using R = debrid::megadebrid::Status;
    static constexpr std::string_view name = "Status";
    static constexpr std::tuple fields{field<&R::response_code>("response_code"),
                                       field<&R::response_text>("response_text")};
};

template <>
struct RecordFields<debrid::megadebrid::Connected> {
    using R = debrid::megadebrid::Connected;
    static constexpr std::string_view name = "Connected";
    static constexpr std::tuple fields{required_field<&R::token>("token"),
                                       hooked_field<&R::vip_end, &debrid::megadebrid::read_lenient_whole>("vip_end"),
                                       field<&R::email>("email")};
};

template <>
struct RecordFields<debrid::megadebrid::Link> {
    static constexpr std::string_view name = "Link";
    static constexpr std::tuple fields{required_field<&debrid::megadebrid::Link::debridLink>("debridLink")};
};

template <>
struct RecordFields<debrid::megadebrid::Hosters> {
    static constexpr std::string_view name = "Hosters";
    static constexpr std::tuple fields{field<&debrid::megadebrid::Hosters::hosters>("hosters")};
};

}  // namespace harvel::json
